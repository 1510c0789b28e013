#include "message/CZephMEAS1B.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <stdexcept>

#include "message/MeasurementsFromMeas.h"
#include "message/NavWordBits.h"

namespace {

struct SignalKind {
    bool stored = false;
    uint8_t measType = 0;
    double wavelength = 0.0;
};

// Measurement type and wavelength of a signal, by constellation, frequency and code.
SignalKind KindOf(const MeasSatellite& sat, const GlonassWavelengths& glonass, unsigned frequency,
                  unsigned code) {
    if (code > 1) return {};
    const bool code1 = code == 1;
    switch (sat.constType) {
        case kMeasConstGps:
            if (frequency == 0) return {true, code1 ? kMeasGpsL1P : kMeasGpsL1CA, kGpsL1Wavelength};
            if (frequency == 1) return {true, code1 ? kMeasGpsL2Code1 : kMeasGpsL2Code0, kGpsL2Wavelength};
            if (frequency == 2) return {true, code1 ? kMeasGpsL5Code1 : kMeasGpsL5Code0, kGpsL5Wavelength};
            return {};
        case kMeasConstGlonass:
            if (frequency == 0) return {true, code1 ? kMeasGlonassG1Code1 : kMeasGlonassG1Code0, glonass.g1};
            if (frequency == 1) return {true, code1 ? kMeasGlonassG2Code1 : kMeasGlonassG2Code0, glonass.g2};
            return {};
        case kMeasConstSbas:
            if (frequency == 0 && !code1) return {true, kMeasGpsL1CA, kGpsL1Wavelength};
            return {};
        default:
            return {};
    }
}

}  // namespace

CZephMEAS1B::CZephMEAS1B(GlonassChannelTable& channels) : CZephMEAS1B("[MEAS1B]", channels) {}

CZephMEAS1B::CZephMEAS1B(const char* frameName, GlonassChannelTable& channels)
    : CZephMessageBase(frameName), channels_(&channels) {}

void CZephMEAS1B::ThrowBadIndex() { throw std::invalid_argument("Invalid argument."); }

MeasSatellite CZephMEAS1B::ClassifySatellite(uint8_t number) {
    if (number >= 1 && number <= 37) return {true, kMeasConstGps, number};
    if (number >= 38 && number <= 61) return {true, kMeasConstGlonass, uint8_t(number - 37)};
    if (number >= 62 && number <= 111) return {false, kMeasConstOther, uint8_t(number - 13)};
    if (number >= 120 && number <= 138) return {true, kMeasConstSbas, number};
    return {};
}

ByteCursor CZephMEAS1B::BeginDecode(const char* frame, int length, bool keepRaw) {
    presenceKnown_ = false;
    if (keepRaw) CZephMessageBase::Decode(frame, length);
    ByteCursor payload = ParseHeader(frame, length, GetFrameName());
    measForm_ = GetForm();
    timeSlew_ = 0;
    return payload;
}

bool CZephMEAS1B::ReadRecordPrefix(ByteCursor& payload, int recordSize, uint8_t& count) {
    count = payload.U8();
    const uint32_t slew = payload.U32();
    if (!payload.Ok()) return false;
    timeSlew_ = slew;
    // The cursor ends at the payload the length field announces or at the bytes given, whichever
    // comes first, so this one test covers both.
    if (payload.Remaining() < size_t(count) * size_t(recordSize)) return false;
    blocks_.resize(count);
    return true;
}

bool CZephMEAS1B::Decode(const char* frame, int length) {
    try {
        ByteCursor payload = BeginDecode(frame, length);
        if (!payload.Ok()) return false;
        if (measForm_ == 0) return DecodeLegacy(payload);
        return DecodePacked(payload, measForm_ >= 2);
    } catch (const std::exception&) {
        return false;
    }
}

bool CZephMEAS1B::DecodeSignals(const char* frame, int length, ReceiverMeasurements& measurements) {
    if (!Decode(frame, length)) return false;
    MeasurementsFromMeas(*this, measurements);
    return true;
}

bool CZephMEAS1B::DecodeLegacy(ByteCursor& payload) {
    uint8_t count = 0;
    if (!ReadRecordPrefix(payload, kMeasLegacyRecordSize, count)) return false;
    for (uint8_t i = 0; i < count; ++i) {
        MeasBlock& m = blocks_[i];
        ReadRecordHead(payload, m);
        m.costasRatio = float(payload.U8());
        m.cn0 = float(payload.U8());
        m.slipCount = payload.U8();
        m.pseudorange = double(payload.U32());
        m.carrierPhase = double(payload.S32());
        m.doppler = 0.0;
        m.waveLenIdx = kMeasNoWaveLenIdx;
        FinishFixedRecord(m);
    }
    numMeasBlocks_ = count;
    return payload.Ok();
}

void CZephMEAS1B::ReadRecordHead(ByteCursor& payload, MeasBlock& m) {
    const uint8_t flags = payload.U8();
    m.prValid = flags & 0x01;
    m.halfRes = flags & 0x02;
    m.halfAdj = flags & 0x04;
    m.channel = payload.U8();
    m.prn = payload.U8();
    m.measType = payload.U8();
}

void CZephMEAS1B::FinishFixedRecord(MeasBlock& m) {
    m.cpValid = 1;
    m.dpValid = 1;
    m.halfCycAdj = 0;
    m.carPhQual = 0;
    m.constType = RecordConstType(m.prn, m.measType);
}

uint8_t CZephMEAS1B::RecordConstType(uint8_t prn, uint8_t measType) {
    if (measType >= kMeasGlonassG1Code0 && measType <= kMeasGlonassG2Code1) return kMeasConstGlonass;
    if (prn >= 120 && prn <= 138) return kMeasConstSbas;
    return kMeasConstGps;
}

// Packed layout: U8 number of satellite blocks, then per satellite
//   U8 satellite number; U32 bits 28-31 signal count n, bits 9-27 coarse range (100 m),
//   bits 0-8 coarse Doppler (signed, units of 10); then n signals of
//   U16 signal word; U16 fine range (signed, cm; 0x8000 invalid);
//   U32 bits 12-31 phase (signed, 1/256 cycle; 0x80000 invalid), bits 0-11 Doppler (signed,
//   units of 0.005; 0x800 invalid).
// The channel counter moves once per satellite and once more before each L2/G2/L5 signal.
bool CZephMEAS1B::DecodePacked(ByteCursor& payload, bool extendedWord) {
    const uint8_t satCount = payload.U8();
    if (!payload.Ok()) return false;
    blocks_.resize(kMaxPackedMeasBlocks);

    int stored = 0;
    unsigned channel = 0;
    bool complete = true;
    for (int s = 0; s < satCount && complete; ++s) {
        const MeasSatellite sat = ClassifySatellite(payload.U8());
        const uint32_t satWord = payload.U32();
        if (!payload.Ok()) {
            complete = false;
            break;
        }
        const unsigned signalCount = satWord >> 28;
        const double coarseRange = double((satWord >> 9) & 0x7FFFF) * 100.0;
        const double coarseDoppler = double(SignExtend(satWord, 9)) * 10.0;
        const GlonassWavelengths glonass = sat.constType == kMeasConstGlonass
                                               ? channels_->GetSlotWavelengths(sat.prn)
                                               : GlonassWavelengths{};

        for (unsigned i = 0; i < signalCount; ++i) {
            const uint16_t word = payload.U16();
            const uint16_t fine = payload.U16();
            const uint32_t phaseDoppler = payload.U32();
            if (!payload.Ok()) {
                complete = false;
                break;
            }
            if (!sat.stored) continue;

            const unsigned frequency = extendedWord ? (word >> 13) & 0x3 : (word >> 13) & 0x7;
            const unsigned code = extendedWord ? (word >> 10) & 0x3 : (word >> 10) & 0x7;
            const SignalKind kind = KindOf(sat, glonass, frequency, code);
            if (!kind.stored) continue;
            if (frequency != 0) ++channel;
            if (stored >= kMaxPackedMeasBlocks) continue;  // beyond the array: dropped

            const bool rangeValid = fine != kMeasFineRangeInvalid;
            const uint32_t phaseRaw = phaseDoppler >> 12;
            const bool phaseValid = phaseRaw != kMeasPhaseInvalid;
            const uint32_t dopplerRaw = phaseDoppler & 0xFFF;
            const bool dopplerValid = dopplerRaw != kMeasDopplerInvalid;

            MeasBlock& m = blocks_[size_t(stored++)];
            m.prValid = rangeValid;
            m.halfRes = 0;
            m.halfAdj = 0;
            m.channel = uint8_t(channel);
            m.prn = sat.prn;
            m.measType = kind.measType;
            m.halfCycAdj = extendedWord ? (word >> 15) & 0x1 : 0;
            m.carPhQual = extendedWord ? (word >> 12) & 0x1 : 0;
            m.costasRatio = 0.0f;
            m.cn0 = float((word >> 4) & 0x3F);
            m.slipCount = word & 0x0F;
            m.pseudorange = rangeValid ? coarseRange + double(int16_t(fine)) * 0.01 : 0.0;
            const bool carrierValid = rangeValid && phaseValid && kind.wavelength > 0.0;
            m.carrierPhase = carrierValid
                                 ? double(SignExtend(phaseRaw, 20)) / 256.0 + m.pseudorange / kind.wavelength
                                 : 0.0;
            m.cpValid = carrierValid;
            const bool dopplerUsable = dopplerValid && kind.wavelength > 0.0;
            m.doppler = dopplerUsable
                            ? (double(SignExtend(dopplerRaw, 12)) * 0.005 + coarseDoppler) / kind.wavelength
                            : 0.0;
            m.dpValid = dopplerUsable;
            m.constType = sat.constType;
            // The wavelength index is not carried by the packed form and stays as it was.
        }
        ++channel;
    }
    numMeasBlocks_ = uint8_t(stored);
    return complete;
}

CZephMEAS1B::PresenceDecode CZephMEAS1B::DecodePresence(const char* frame, int length) {
    // The header's fields are this frame's from here on, whichever way it goes.
    ByteCursor payload = ParseHeader(frame, length, GetFrameName());
    bool keyed = false;
    if (payload.Ok()) {
        const uint16_t lengthField = GetLength();
        const uint8_t head[] = {uint8_t(length),      uint8_t(length >> 8),      uint8_t(length >> 16),
                                uint8_t(length >> 24), uint8_t(lengthField), uint8_t(lengthField >> 8), GetForm()};
        frameKey_.assign(std::begin(head), std::end(head));
        keyed = TakePresenceKey(payload, frameKey_);
        if (keyed && presenceKnown_ && frameKey_ == presenceKey_) return PresenceDecode::kSameRecords;
    }
    if (!Decode(frame, length)) return PresenceDecode::kFailed;
    presenceKey_.swap(frameKey_);
    presenceKnown_ = keyed;
    return PresenceDecode::kDecoded;
}

// The layouts DecodeLegacy and DecodePacked read. The records' flags depend on the GLONASS
// channel table only through a slot's wavelength being zero, which it never is for the slots
// 1-24 a satellite byte can give: the key needs nothing of the table.
bool CZephMEAS1B::TakePresenceKey(ByteCursor payload, std::vector<uint8_t>& key) const {
    const uint8_t* in = payload.Position();
    const uint8_t* const end = in + payload.Remaining();
    // The key is never longer than the payload: room for all of it, cut to size at the end.
    const size_t start = key.size();
    key.resize(start + payload.Remaining());
    uint8_t* out = key.data() + start;
    if (GetForm() == 0) {
        if (end - in < kMeasRecordPrefixSize) return false;
        const uint8_t count = ReadU8(&in);
        in += 4;  // time slew
        if (size_t(end - in) < size_t(count) * kMeasLegacyRecordSize) return false;
        *out++ = count;
        for (uint8_t i = 0; i < count; ++i, in += kMeasLegacyRecordSize) {
            // Flags, channel, PRN and measurement type; the values behind them.
            out = std::copy(in, in + 4, out);
        }
    } else {
        if (in == end) return false;
        const uint8_t satCount = ReadU8(&in);
        *out++ = satCount;
        for (int s = 0; s < satCount; ++s) {
            if (end - in < kMeasPackedSatHeaderSize) return false;
            *out++ = ReadU8(&in);
            const unsigned signalCount = ReadU32LE(&in) >> 28;
            *out++ = uint8_t(signalCount);
            if (size_t(end - in) < signalCount * kMeasPackedSignalSize) return false;
            for (unsigned i = 0; i < signalCount; ++i) {
                const uint16_t word = ReadU16LE(&in);
                const uint16_t fine = ReadU16LE(&in);
                const uint32_t phaseDoppler = ReadU32LE(&in);
                // Frequency, code and the extended word's two flags; then which fields are marked absent.
                *out++ = uint8_t(word >> 10);
                *out++ = uint8_t((fine == kMeasFineRangeInvalid ? 1 : 0) |
                                 ((phaseDoppler >> 12) == kMeasPhaseInvalid ? 2 : 0) |
                                 ((phaseDoppler & 0xFFF) == kMeasDopplerInvalid ? 4 : 0));
            }
        }
    }
    key.resize(size_t(out - key.data()));
    return true;
}
