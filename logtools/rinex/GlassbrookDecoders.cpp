#include <cmath>
#include <numbers>

#include "logtools/rinex/GlassbrookBlockLog.h"
#include "logtools/rinex/RinexObsWriter.h"
#include "logtools/rinex/RinexProgramPolicy.h"
#include "message/ByteCodec.h"
#include "message/GnssSignalTable.h"
#include "message/NavWordBits.h"

namespace {

constexpr double kL1Wavelength = 0.19029367279836487;  // m
constexpr double kL2CyclesPerL1Cycle = 60.0 / 77.0;
constexpr uint32_t kWeekMs = 604800000u;
constexpr int kHighestGpsPrn = 32;

// Measurement block: week, time of week, a spare byte and the entry layout byte.
constexpr int kMeasFixedSize = 8;
constexpr uint8_t kEntryCountMask = 0x0F;
constexpr uint8_t kLongEntries = 0x10;
constexpr size_t kShortEntrySize = 16;
constexpr size_t kLongEntrySize = 18;

// 16-byte entry flags.
constexpr uint8_t kShortValid = 0x80;
constexpr uint8_t kShortHasP1 = 0x40;
constexpr uint8_t kShortHasP2L2 = 0x20;
constexpr uint8_t kShortPrnMask = 0x1F;
// 18-byte entry flags.
constexpr uint8_t kLongValid = 0x10;

// Signal code high nibble plus these is the C/N0 of L1, P1 and L2.
constexpr int kL1CnoBase = 35;
constexpr int kP1CnoBase = 33;
constexpr int kL2CnoBase = 31;

constexpr double kArcSecond = std::numbers::pi / (180.0 * 3600.0);

// A cursor over the payload, failed when there is none.
ByteCursor PayloadCursor(const uint8_t* payload, int payloadSize) {
    if (payload == nullptr || payloadSize < 0) return ByteCursor::Failed();
    return ByteCursor(payload, size_t(payloadSize));
}

// The block log writes PRN 32 as 0; 0 when the number is no GPS PRN.
int GpsPrn(int stored) {
    const int prn = stored == 0 ? kHighestGpsPrn : stored;
    return prn <= kHighestGpsPrn ? prn : 0;
}

// Fractional cycles of a 24-bit field whose low nibble is a slip counter.
double PhaseOffsetCycles(const UInt24& field) { return (field.SignedValue() >> 4) / 256.0; }
uint8_t SlipCounter(const UInt24& field) { return uint8_t(field.Value() & 0x0F); }

// Reads the block's time and entry count and starts an empty epoch at that time; false (the
// epoch untouched) when the fixed part is missing.
bool BeginMeasEpoch(ByteCursor& cursor, RinexEpoch& epoch, int& entryCount) {
    const uint16_t week = cursor.U16();
    const uint32_t towMs = cursor.U32();
    cursor.Skip(1);
    const uint8_t layout = cursor.U8();
    if (!cursor.Ok()) return false;
    epoch.week = uint16_t(week + towMs / kWeekMs);
    epoch.seconds = (towMs % kWeekMs) / 1000.0;
    epoch.hasObservations = false;
    for (int system = 0; system < kRinexSystemCount; ++system) epoch.Map(system).clear();
    entryCount = layout & kEntryCountMask;
    return true;
}

// The RINEX 3 signal of a GPS code, beside the RINEX 2 types: its range, phase (if any) and C/N0.
void SetSignal(SatObservation& sat, const char* code, const RinexValue& range, const RinexValue& phase,
               double cn0, uint8_t slipCount) {
    const int slot = GnssSignalSlot(kRinexGps, code);
    if (sat.rinexSignals.empty()) sat.rinexSignals.resize(size_t(GnssSignalSlotCount(kRinexGps)));
    RinexSignalObservation& signal = sat.rinexSignals[size_t(slot)];
    signal.range = range;
    signal.phase = phase;
    signal.strength = {true, cn0};
    signal.slipCount = slipCount;
}

void DecodeShortEntry(ByteCursor entry, RinexEpoch& epoch) {
    const uint8_t flags = entry.U8();
    if ((flags & kShortValid) == 0) return;
    epoch.hasObservations = true;
    // Only dual-frequency entries become satellites of the epoch.
    if ((flags & kShortHasP1) == 0 || (flags & kShortHasP2L2) == 0) return;

    const int signal = entry.U8() >> 4;
    const uint32_t code = entry.U32();
    const UInt24 l1Field = entry.U24();
    const int16_t p1MinusC1 = entry.S16();
    const int16_t p2MinusC1 = entry.S16();
    const UInt24 l2Field = entry.U24();

    SatObservation sat;
    sat.key = {uint8_t(GpsPrn(flags & kShortPrnMask)), kRinexGps};
    const double codeCycles = code / 16.0;
    sat.c1 = {true, codeCycles * kL1Wavelength};
    sat.l1 = {true, codeCycles + PhaseOffsetCycles(l1Field)};
    sat.l1SlipCount = SlipCounter(l1Field);
    sat.l1Strength = uint8_t(CnoToStrengthIndex(float(signal + kL1CnoBase)));
    sat.p1Strength = uint8_t(CnoToStrengthIndex(float(signal + kP1CnoBase)));
    sat.l2Strength = uint8_t(CnoToStrengthIndex(float(signal + kL2CnoBase)));

    sat.p1 = {true, (double(code) + p1MinusC1) / 16.0 * kL1Wavelength};
    const double p2Cycles = (double(code) + p2MinusC1) / 16.0;
    sat.p2 = {true, p2Cycles * kL1Wavelength};
    sat.l2 = {true, p2Cycles * kL2CyclesPerL1Cycle + PhaseOffsetCycles(l2Field)};
    sat.l2SlipCount = SlipCounter(l2Field);
    // C/A with L1, the L1 P code, and the L2 P code with L2, each semi-codeless.
    SetSignal(sat, "1C", sat.c1, sat.l1, signal + kL1CnoBase, sat.l1SlipCount);
    SetSignal(sat, "1W", sat.p1, {}, signal + kP1CnoBase, 0);
    SetSignal(sat, "2W", sat.p2, sat.l2, signal + kL2CnoBase, sat.l2SlipCount);
    epoch.gps[sat.key] = sat;
}

void DecodeLongEntry(ByteCursor entry, RinexEpoch& epoch) {
    const uint8_t flags = entry.U8();
    if ((flags & kLongValid) == 0) return;
    epoch.hasObservations = true;

    const int prn = GpsPrn(entry.U8());
    const uint32_t code = entry.U32();
    entry.Skip(4);
    const uint32_t phaseLow = entry.U32();
    const uint8_t phaseHigh = entry.U8();
    const uint8_t cnoQuarters = entry.U8();
    if (prn == 0) return;  // a number no GPS satellite has cannot be written

    SatObservation sat;
    sat.key = {uint8_t(prn), kRinexGps};
    sat.c1 = {true, code / 50.0};
    sat.l1 = {true, (double(phaseHigh) * 4294967296.0 + phaseLow) / 256.0};
    sat.l1Strength = uint8_t(CnoToStrengthIndex(float(cnoQuarters >> 2)));
    SetSignal(sat, "1C", sat.c1, sat.l1, cnoQuarters / 4.0, 0);
    epoch.gps[sat.key] = sat;
}

bool DecodeEntries(const uint8_t* payload, int payloadSize, RinexEpoch& epoch, size_t entrySize,
                   void (*decodeEntry)(ByteCursor, RinexEpoch&)) {
    ByteCursor cursor = PayloadCursor(payload, payloadSize);
    int entryCount = 0;
    if (!BeginMeasEpoch(cursor, epoch, entryCount)) return false;
    for (int i = 0; i < entryCount && cursor.Remaining() >= entrySize; ++i) {
        decodeEntry(cursor.Sub(entrySize), epoch);
    }
    return true;
}

}  // namespace

bool DecodeGlassbrookMeas(const uint8_t* payload, int payloadSize, RinexEpoch& epoch) {
    return DecodeEntries(payload, payloadSize, epoch, kShortEntrySize, DecodeShortEntry);
}

bool DecodeGlassbrookMeasL1(const uint8_t* payload, int payloadSize, RinexEpoch& epoch) {
    return DecodeEntries(payload, payloadSize, epoch, kLongEntrySize, DecodeLongEntry);
}

bool DecodeGlassbrookMeasBlock(const uint8_t* payload, int payloadSize, RinexEpoch& epoch) {
    if (payload == nullptr || payloadSize < kMeasFixedSize) return false;
    const bool longEntries = (payload[kMeasFixedSize - 1] & kLongEntries) != 0;
    return longEntries ? DecodeGlassbrookMeasL1(payload, payloadSize, epoch)
                       : DecodeGlassbrookMeas(payload, payloadSize, epoch);
}

bool DecodeGlassbrookIonoUtc(const uint8_t* payload, int payloadSize, RinexHeaderInfo& header) {
    static constexpr double kAlphaScale[4] = {Pow2(-30), Pow2(-27), Pow2(-24), Pow2(-24)};
    static constexpr double kBetaScale[4] = {Pow2(11), Pow2(14), Pow2(16), Pow2(16)};

    ByteCursor cursor = PayloadCursor(payload, payloadSize);
    cursor.Skip(6);
    int8_t alpha[4];
    int8_t beta[4];
    for (int8_t& value : alpha) value = cursor.S8();
    for (int8_t& value : beta) value = cursor.S8();
    const int32_t a1 = cursor.S32();
    const int32_t a0 = cursor.S32();
    const uint8_t referenceTime = cursor.U8();
    const uint8_t referenceWeek = cursor.U8();
    const int8_t leapSeconds = cursor.S8();
    if (!cursor.Ok()) return false;

    for (int i = 0; i < 4; ++i) {
        header.ionAlpha[i] = alpha[i] * kAlphaScale[i];
        header.ionBeta[i] = beta[i] * kBetaScale[i];
    }
    header.utcA1 = a1 * Pow2(-50);
    header.utcA0 = a0 * Pow2(-30);
    header.utcRefTime = int32_t(referenceTime) * 4096;
    header.utcRefWeek = referenceWeek;
    header.leapSeconds = leapSeconds;
    header.ionoUtcKnown = true;
    return true;
}

bool DecodeGlassbrookPosition(uint8_t id, const uint8_t* payload, int payloadSize, double& latitude,
                              double& longitude, double& height) {
    ByteCursor cursor = PayloadCursor(payload, payloadSize);
    double lat = 0.0;
    double lon = 0.0;
    double h = 0.0;
    switch (GlassbrookBaseId(id)) {
        case kGlassbrookPosition:
            cursor.Skip(8);
            lat = cursor.F64();
            lon = cursor.F64();
            h = cursor.F32();
            break;
        case kGlassbrookPositionFixed: {
            const double unit = Pow2(-11) * kArcSecond;
            cursor.Skip(10);
            lat = cursor.S32() * unit;
            lon = cursor.S32() * unit;
            cursor.Skip(2);
            h = cursor.S32() * Pow2(-10);
            break;
        }
        default:
            return false;
    }
    // A position that is no number would end up in the header as text such as "nan".
    if (!cursor.Ok() || !std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(h)) return false;
    latitude = lat;
    longitude = lon;
    height = h;
    return true;
}

bool UnpackGlassbrookEphemeris(const uint8_t* payload, int payloadSize, int& prn, GpsEphemerisRecord& record,
                               const RinexProgramPolicy& program) {
    ByteCursor cursor = PayloadCursor(payload, payloadSize);
    const int number = GpsPrn(cursor.U8());
    cursor.Skip(2);
    const uint32_t transmissionTime = cursor.U32();
    cursor.Skip(2);
    uint32_t words[kGpsSubframeWordCount];
    for (uint32_t& word : words) word = ReadNavWord(cursor);
    if (!cursor.Ok() || number == 0) return false;

    UnpackGpsSubframes(words, record, 0);
    record.week = program.SubframeWeek(record.week);
    record.transmissionTime = transmissionTime;
    AlignWeekToToe(record);
    prn = number;
    return true;
}
