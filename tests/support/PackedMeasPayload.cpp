#include "tests/support/PackedMeasPayload.h"

#include "tests/support/FrameWriter.h"

uint16_t ExtWord(unsigned freq, unsigned code, unsigned cn0, unsigned slip, unsigned halfCyc,
                 unsigned cpQual) {
    return uint16_t(halfCyc << 15 | freq << 13 | cpQual << 12 | code << 10 | cn0 << 4 | slip);
}

uint16_t Form1Word(unsigned freq, unsigned code, unsigned cn0, unsigned slip) {
    return uint16_t(freq << 13 | code << 10 | cn0 << 4 | slip);
}

uint32_t PhaseDoppler(uint32_t phaseField, uint32_t dopplerField) {
    return (phaseField & 0xFFFFF) << 12 | (dopplerField & 0xFFF);
}

std::string PackedPayload(const std::vector<PackedSatellite>& sats) {
    PayloadBuilder p;
    p.U8(uint32_t(sats.size()));
    for (const PackedSatellite& s : sats) {
        p.U8(s.number).U32(uint32_t(s.signals.size()) << 28 | (s.coarseRange & 0x7FFFF) << 9 |
                           (s.coarseDoppler & 0x1FF));
        for (const PackedSignal& g : s.signals) p.U16(g.word).U16(g.fine).U32(g.phaseDoppler);
    }
    return p.Build();
}

PackedSatellite OneSignal(uint8_t number, uint16_t word, uint32_t coarse) {
    return {number, coarse, 0, {{word, 0, PhaseDoppler(0, 0)}}};
}

std::string LegacyMeasPayload(uint32_t timeSlew, const std::vector<LegacyMeasRecord>& records) {
    PayloadBuilder p;
    p.U8(uint32_t(records.size())).U32(timeSlew);
    for (const LegacyMeasRecord& r : records) {
        p.U8(r.flags).U8(r.channel).U8(r.prn).U8(r.type).U8(r.costas).U8(r.cn0).U8(r.slip);
        p.U32(r.range).U32(uint32_t(r.phase));
    }
    return p.Build();
}

std::string MeasTestFrame(const char* name, uint8_t form, const std::string& payload) {
    return BuildFrame(name, {2250, 345600000, form, 1}, payload);
}
