/*
 * Decodes form-0 "[MEAS2B]" frames. BeginDecode stores the header and ReadRecordPrefix sizes the
 * records. Each 20-byte record is then read in layout order, and its carrier phase is rebuilt with
 * the wavelength RecordWavelength picks from the measurement type.
 */
#include "message/CZephMEAS2B.h"

#include <exception>

// Its records carry their own wavelength index: the channel table is never read.
CZephMEAS2B::CZephMEAS2B(GlonassChannelTable& channels) : CZephMEAS1B("[MEAS2B]", channels) {}

double CZephMEAS2B::RecordWavelength(uint8_t measType, uint8_t waveLenIdx) {
    switch (measType) {
        case kMeasGpsL1CA:
        case kMeasGpsL1P:
            return kGpsL1Wavelength;
        case kMeasGpsL2Code1:
        case kMeasGpsL2Code0:
            return kGpsL2Wavelength;
        case kMeasGlonassG1Code0:
        case kMeasGlonassG1Code1:
            return GlonassChannelTable::WavelengthByIndex(GlonassBand::G1, waveLenIdx);
        case kMeasGlonassG2Code0:
        case kMeasGlonassG2Code1:
            return GlonassChannelTable::WavelengthByIndex(GlonassBand::G2, waveLenIdx);
        default:
            return 0.0;
    }
}

bool CZephMEAS2B::Decode(const char* frame, int length) {
    try {
        ByteCursor payload = BeginDecode(frame, length);
        // BeginDecode has already stored this frame's header and raw copy by the time a non-zero
        // form is refused here.
        if (!payload.Ok() || measForm_ != 0) return false;

        uint8_t count = 0;
        if (!ReadRecordPrefix(payload, kMeas20RecordSize, count)) return false;
        for (uint8_t i = 0; i < count; ++i) {
            MeasBlock& m = blocks_[i];
            ReadRecordHead(payload, m);
            m.costasRatio = float(payload.U8()) / 100.0f;
            // Example: byte 0xA3 gives (0xA3 >> 2) & 0x3F = 40.
            m.cn0 = float((payload.U8() >> 2) & 0x3F);
            m.slipCount = payload.U8();
            m.pseudorange = double(payload.U32()) / 100.0;
            const int32_t phase = payload.S32();
            m.doppler = double(payload.S32()) / 1000.0;
            m.waveLenIdx = payload.U8();
            // A GLONASS index outside 0-20 has no wavelength: no phase rather than a wild one.
            const double wavelength = RecordWavelength(m.measType, m.waveLenIdx);
            // The phase is the 1/256-cycle fraction plus the range in cycles. Phase 128 with
            // 20,000,000 m at the GPS L1 wavelength of about 0.1903 m gives 0.5 plus about
            // 105,100,000 cycles.
            m.carrierPhase = wavelength > 0.0 ? double(phase) / 256.0 + m.pseudorange / wavelength : 0.0;
            FinishFixedRecord(m);
        }
        numMeasBlocks_ = count;
        return payload.Ok();
    } catch (const std::exception&) {
        return false;
    }
}

bool CZephMEAS2B::TakePresenceKey(ByteCursor, std::vector<uint8_t>&) const { return false; }
