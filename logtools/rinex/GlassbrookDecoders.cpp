#include <cmath>
#include <numbers>
#include <optional>

#include "logtools/rinex/GlassbrookBlockLog.h"
#include "logtools/rinex/RinexProgramPolicy.h"
#include "message/ByteCodec.h"
#include "message/GnssSystem.h"
#include "message/GpsTime.h"
#include "message/NavWordBits.h"
#include "message/ReceiverMeasurements.h"

namespace {

constexpr double kL1Wavelength = 0.19029367279836487;  // m
constexpr double kL2CyclesPerL1Cycle = 60.0 / 77.0;
constexpr uint32_t kWeekMs = 604800000u;
constexpr int kHighestGpsPrn = 32;
// The receiver's measurement types of the block's GPS signals.
constexpr int kGpsCoarseType = 0;
constexpr int kGpsL1PType = 1;
constexpr int kGpsL2PType = 2;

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

// Reads the block's time and entry count and starts measurements without a signal at that time;
// false (the measurements untouched) when the fixed part is missing.
bool BeginMeasEpoch(ByteCursor& cursor, ReceiverMeasurements& measurements, int& entryCount) {
    const uint16_t week = cursor.U16();
    const uint32_t towMs = cursor.U32();
    cursor.Skip(1);
    const uint8_t layout = cursor.U8();
    if (!cursor.Ok()) return false;
    measurements.epoch = GpsTime{int32_t(towMs % kWeekMs), int32_t(week + towMs / kWeekMs)};
    measurements.observed = false;
    measurements.bySignal.clear();
    entryCount = layout & kEntryCountMask;
    return true;
}

// A GPS signal of the satellite by the receiver's type code (0 C/A, 1 L1 P, 2 L2 P): its range,
// phase (if any), C/N0 and the phase's slip counter.
void AddSignal(ReceiverMeasurements& measurements, int prn, int measurementType, double rangeM,
               std::optional<double> phaseCycles, double cn0, uint8_t slipCount) {
    SignalMeasurement& signal = measurements.bySignal.emplace_back();
    signal.system = GnssSystem::kGps;
    signal.prn = prn;
    signal.measurementType = measurementType;
    ResolveSignal(signal);
    signal.pseudorangeM = rangeM;
    signal.carrierPhaseCycles = phaseCycles;
    signal.cn0DbHz = cn0;
    signal.slipCount = slipCount;
}

void DecodeShortEntry(ByteCursor entry, ReceiverMeasurements& measurements) {
    const uint8_t flags = entry.U8();
    if ((flags & kShortValid) == 0) return;
    measurements.observed = true;
    // Only dual-frequency entries become signals.
    if ((flags & kShortHasP1) == 0 || (flags & kShortHasP2L2) == 0) return;

    const int signal = entry.U8() >> 4;
    const uint32_t code = entry.U32();
    const UInt24 l1Field = entry.U24();
    const int16_t p1MinusC1 = entry.S16();
    const int16_t p2MinusC1 = entry.S16();
    const UInt24 l2Field = entry.U24();

    const int prn = GpsPrn(flags & kShortPrnMask);
    const double codeCycles = code / 16.0;
    const double p2Cycles = (double(code) + p2MinusC1) / 16.0;
    // C/A with L1, the L1 P code, and the L2 P code with L2, each semi-codeless.
    AddSignal(measurements, prn, kGpsCoarseType, codeCycles * kL1Wavelength,
              codeCycles + PhaseOffsetCycles(l1Field), signal + kL1CnoBase, SlipCounter(l1Field));
    AddSignal(measurements, prn, kGpsL1PType, (double(code) + p1MinusC1) / 16.0 * kL1Wavelength,
              std::nullopt, signal + kP1CnoBase, 0);
    AddSignal(measurements, prn, kGpsL2PType, p2Cycles * kL1Wavelength,
              p2Cycles * kL2CyclesPerL1Cycle + PhaseOffsetCycles(l2Field), signal + kL2CnoBase,
              SlipCounter(l2Field));
}

void DecodeLongEntry(ByteCursor entry, ReceiverMeasurements& measurements) {
    const uint8_t flags = entry.U8();
    if ((flags & kLongValid) == 0) return;
    measurements.observed = true;

    const int prn = GpsPrn(entry.U8());
    const uint32_t code = entry.U32();
    entry.Skip(4);
    const uint32_t phaseLow = entry.U32();
    const uint8_t phaseHigh = entry.U8();
    const uint8_t cnoQuarters = entry.U8();
    if (prn == 0) return;  // a number no GPS satellite has cannot be written

    AddSignal(measurements, prn, kGpsCoarseType, code / 50.0,
              (double(phaseHigh) * 4294967296.0 + phaseLow) / 256.0, cnoQuarters / 4.0, 0);
}

bool DecodeEntries(const uint8_t* payload, int payloadSize, ReceiverMeasurements& measurements, size_t entrySize,
                   void (*decodeEntry)(ByteCursor, ReceiverMeasurements&)) {
    ByteCursor cursor = PayloadCursor(payload, payloadSize);
    int entryCount = 0;
    if (!BeginMeasEpoch(cursor, measurements, entryCount)) return false;
    for (int i = 0; i < entryCount && cursor.Remaining() >= entrySize; ++i) {
        decodeEntry(cursor.Sub(entrySize), measurements);
    }
    return true;
}

}  // namespace

bool DecodeGlassbrookMeas(const uint8_t* payload, int payloadSize, ReceiverMeasurements& measurements) {
    return DecodeEntries(payload, payloadSize, measurements, kShortEntrySize, DecodeShortEntry);
}

bool DecodeGlassbrookMeasL1(const uint8_t* payload, int payloadSize, ReceiverMeasurements& measurements) {
    return DecodeEntries(payload, payloadSize, measurements, kLongEntrySize, DecodeLongEntry);
}

bool DecodeGlassbrookMeasBlock(const uint8_t* payload, int payloadSize, ReceiverMeasurements& measurements) {
    if (payload == nullptr || payloadSize < kMeasFixedSize) return false;
    const bool longEntries = (payload[kMeasFixedSize - 1] & kLongEntries) != 0;
    return longEntries ? DecodeGlassbrookMeasL1(payload, payloadSize, measurements)
                       : DecodeGlassbrookMeas(payload, payloadSize, measurements);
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
