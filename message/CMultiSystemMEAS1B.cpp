#include "message/CMultiSystemMEAS1B.h"

#include <exception>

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
bool CMultiSystemMEAS1B::DecodePackedForms(ByteCursor& payload, bool extendedWord) {
    const uint8_t satCount = payload.U8();
    if (!payload.Ok()) return false;
    pending_.clear();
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
            if (pending_.size() >= size_t(kMaxMultiSystemMeasBlocks)) break;
            const uint8_t* field = at;
            const uint16_t word = ReadU16LE(&field);
            const uint16_t fine = ReadU16LE(&field);
            const uint32_t phaseRate = ReadU32LE(&field);

            const unsigned band = (word >> 13) & bandOrCodeMask;
            const unsigned code = (word >> 10) & bandOrCodeMask;
            const MultiSystemSignalType type = types[band][code];
            if (!type.kept) continue;
            const bool rangePresent = fine != kMeasFineRangeInvalid;
            const uint32_t phaseField = phaseRate >> 12;
            const uint32_t rateField = Bits(phaseRate, 0, 11);

            const auto channel = uint8_t(pending_.size());
            // Filled in place: a record built aside and copied in stalls on its partial stores.
            MeasBlock& m = pending_.emplace_back();
            m.prValid = rangePresent;
            m.cpValid = phaseField != kMeasPhaseInvalid;
            m.dpValid = rateField != kMeasDopplerInvalid;
            m.channel = channel;
            m.prn = sat.number;
            m.measType = type.measType;
            m.waveLenIdx = kMeasNoWaveLenIdx;
            m.constType = sat.system;
            if (valuesWanted_) {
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
        }
    }
    blocks_.swap(pending_);
    numMeasBlocks_ = uint16_t(blocks_.size());
    return true;
}
