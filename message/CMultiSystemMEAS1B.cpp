#include "message/CMultiSystemMEAS1B.h"

#include <exception>

#include "message/MeasurementsFromMeas.h"
#include "message/MultiSystemSatellites.h"
#include "message/MultiSystemSignalTypes.h"
#include "message/NavWordBits.h"

CMultiSystemMEAS1B::CMultiSystemMEAS1B(GlonassChannelTable& channels) : CZephMEAS1B(channels) {
    pending_.reserve(kMaxMultiSystemMeasBlocks);
}

bool CMultiSystemMEAS1B::Decode(const char* frame, int length) {
    try {
        ByteCursor payload = BeginDecode(frame, length);
        if (!payload.Ok()) return false;
        if (measForm_ == 0) return DecodeLegacy(payload);
        return DecodePackedForms(payload, measForm_ >= 2);
    } catch (const std::exception&) {
        return false;
    }
}

// Per satellite block: U8 satellite byte; U32 bits 28-31 signal count, bits 9-27 coarse range
// (100 m), bits 0-8 coarse range rate (signed, 10 m/s). Per signal block: U16 signal word; U16
// fine range (signed, 0.01 m; 0x8000 none); U32 bits 12-31 phase fraction (signed, 1/256 cycle;
// 0x80000 none), bits 0-11 fine range rate (signed, 0.005 m/s; 0x800 none).
// Each kept signal's record is filled in records.Next() and handed to records.Take; withValues
// false leaves its values out.
template <typename Records>
bool CMultiSystemMEAS1B::WalkPackedForms(ByteCursor& payload, bool extendedWord, bool withValues,
                                         Records& records) const {
    const uint8_t satCount = payload.U8();
    if (!payload.Ok()) return false;
    // Each block's bytes are checked once, then read straight.
    const uint8_t* in = payload.Position();
    const uint8_t* const end = in + payload.Remaining();
    using Types = MultiSystemSignalTypeTable;
    // The word's fields by form, as masks taken once: the extended word has a two-bit band and code,
    // the half-cycle and phase-quality bits; the short one three-bit band and code, and neither bit.
    const unsigned bandOrCodeMask = extendedWord ? 0x3 : 0x7;
    const unsigned extendedBit = extendedWord ? 0x1 : 0x0;

    for (int s = 0; s < satCount; ++s) {
        if (end - in < kMeasPackedSatHeaderSize) return false;
        const MultiSystemSatellite sat = MapMultiSystemSatellite(ReadU8(&in));
        const uint32_t satWord = ReadU32LE(&in);
        const unsigned signalCount = satWord >> 28;
        if (size_t(end - in) < signalCount * kMeasPackedSignalSize) return false;
        const uint8_t* const signals = in;
        in += signalCount * kMeasPackedSignalSize;
        if (!sat.converted || sat.system >= Types::kSystemCount) continue;
        const double coarseRange = double(Bits(satWord, 9, 27)) * 100.0;
        const double coarseRate = double(SignExtend(satWord, 9)) * 10.0;
        // The satellite's types by band and code.
        const auto& types = kMultiSystemSignalTypes.of[extendedWord ? 1 : 0][sat.system];

        for (const uint8_t* at = signals; at != in; at += kMeasPackedSignalSize) {
            if (records.Count() >= size_t(kMaxMultiSystemMeasBlocks)) break;
            const uint8_t* field = at;
            const uint16_t word = ReadU16LE(&field);
            const uint16_t fine = ReadU16LE(&field);
            const uint32_t phaseRate = ReadU32LE(&field);

            const unsigned band = (word >> 13) & bandOrCodeMask;
            const unsigned code = (word >> 10) & bandOrCodeMask;
            const MultiSystemSignalType& type = types[band][code];
            if (!type.kept) continue;
            const bool rangePresent = fine != kMeasFineRangeInvalid;
            const uint32_t phaseField = phaseRate >> 12;
            const uint32_t rateField = Bits(phaseRate, 0, 11);

            const auto channel = uint8_t(records.Count());
            MeasBlock& m = records.Next();
            m.prValid = rangePresent;
            m.cpValid = phaseField != kMeasPhaseInvalid;
            m.dpValid = rateField != kMeasDopplerInvalid;
            m.channel = channel;
            m.prn = sat.number;
            m.measType = type.measType;
            m.waveLenIdx = kMeasNoWaveLenIdx;
            m.constType = sat.system;
            if (withValues) {
                const double wavelength =
                    MultiSystemCarrierWavelength(type.carrier, sat.number, GlonassChannels());
                m.halfCycAdj = (word >> 15) & extendedBit;
                m.carPhQual = (word >> 12) & extendedBit;
                m.cn0 = float(Bits(word, 4, 9));
                m.slipCount = Bits(word, 0, 3);
                m.pseudorange = rangePresent ? coarseRange + double(int16_t(fine)) * 0.01 : 0.0;
                m.carrierPhase = rangePresent && m.cpValid
                                     ? m.pseudorange / wavelength + double(SignExtend(phaseField, 20)) / 256.0
                                     : 0.0;
                m.doppler =
                    m.dpValid ? (double(SignExtend(rateField, 12)) * 0.005 + coarseRate) / wavelength : 0.0;
            }
            records.Take(m);
        }
    }
    return true;
}

namespace {

// The frame's records, filled in place: a record built aside and copied in stalls on its partial stores.
struct PendingRecords {
    std::vector<MeasBlock>& records;

    size_t Count() const { return records.size(); }
    MeasBlock& Next() { return records.emplace_back(); }
    void Take(const MeasBlock&) {}
};

// The signal table's row of each system's measurement types, found once for all.
class SignalRows {
  public:
    static constexpr unsigned kMeasTypeCount = 64;

    SignalRows() {
        for (unsigned system = 0; system < MultiSystemSignalTypeTable::kSystemCount; ++system) {
            for (unsigned measType = 0; measType < kMeasTypeCount; ++measType)
                of_[system][measType] = GnssSignalOf(int(system), int(measType));
        }
    }

    // system: one of the table's systems.
    const GnssSignalRow* Of(uint8_t system, uint8_t measType) const {
        return measType < kMeasTypeCount ? of_[system][measType] : GnssSignalOf(system, measType);
    }

  private:
    const GnssSignalRow* of_[MultiSystemSignalTypeTable::kSystemCount][kMeasTypeCount];
};

const SignalRows& Rows() {
    static const SignalRows rows;
    return rows;
}

// The frame's signals, each read from a record kept in registers.
struct SignalRecords {
    std::vector<SignalMeasurement>& signals;
    const SignalRows& rows = Rows();
    size_t count = 0;
    MeasBlock record{};

    size_t Count() const { return count; }
    MeasBlock& Next() { return record; }
    [[gnu::always_inline]] void Take(const MeasBlock& m) {
        // A frame mostly has as many signals as the one before: the storage is there already.
        if (count == signals.size()) signals.emplace_back();
        // The packed forms send the phase relative to the range.
        ReadMeasSignal(m, true, GnssSystemOfConstellation(m.constType), rows.Of(m.constType, m.measType),
                       signals[count++]);
    }
};

}  // namespace

bool CMultiSystemMEAS1B::DecodePackedForms(ByteCursor& payload, bool extendedWord) {
    pending_.clear();
    PendingRecords records{pending_};
    if (!WalkPackedForms(payload, extendedWord, valuesWanted_, records)) return false;
    blocks_.swap(pending_);
    numMeasBlocks_ = uint16_t(blocks_.size());
    return true;
}

bool CMultiSystemMEAS1B::DecodeSignals(const char* frame, int length, ReceiverMeasurements& measurements) {
    try {
        // The raw copy is left as it was, as DecodeSignals allows.
        ByteCursor payload = BeginDecode(frame, length, false);
        if (!payload.Ok()) return false;
        if (measForm_ == 0) return CZephMEAS1B::DecodeSignals(frame, length, measurements);
        StartMeasurementsEpoch(*this, measurements);
        SignalRecords signals{measurements.bySignal};
        if (!WalkPackedForms(payload, measForm_ >= 2, true, signals)) return false;
        measurements.bySignal.resize(signals.count);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
