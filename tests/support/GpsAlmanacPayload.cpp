#include "tests/support/GpsAlmanacPayload.h"

#include "tests/support/FrameWriter.h"

namespace {

// Sets bits lo..lo + width - 1 of word to value.
uint32_t Put(uint32_t word, int lo, int width, uint32_t value) {
    const uint32_t mask = ((1u << width) - 1u) << lo;
    return (word & ~mask) | ((value << lo) & mask);
}

}  // namespace

std::string GpsAlmanacPayload(const GpsAlmanacBody& body) {
    PayloadBuilder p;
    p.U16(body.rcvdWeek).U32(body.rcvdMsecs).U16(body.almWeek).U32(body.toa).U8(body.prn);
    for (const auto& page : body.pages) {
        for (const uint32_t word : page) p.U8(word >> 16).U8(word >> 8).U8(word);
    }
    return p.Build();
}

void SetGpsAlmanacPage(GpsAlmanacBody& body, int prn, const GpsAlmanacPage& a) {
    uint32_t* w = body.pages[prn - 1];
    w[0] = Put(Put(Put(0, 22, 2, 1), 16, 6, a.svId), 0, 16, a.e);
    w[1] = Put(Put(0, 16, 8, a.toa), 0, 16, a.deltaI);
    w[2] = Put(Put(0, 8, 16, a.omegaDot), 0, 8, a.health);
    w[3] = a.sqrtA & 0xFFFFFF;
    w[4] = a.omega0 & 0xFFFFFF;
    w[5] = a.argP & 0xFFFFFF;
    w[6] = a.m0 & 0xFFFFFF;
    w[7] = Put(Put(Put(Put(0, 16, 8, a.af0 >> 3), 2, 3, a.af0), 8, 8, a.af1 >> 3), 5, 3, a.af1);
}
