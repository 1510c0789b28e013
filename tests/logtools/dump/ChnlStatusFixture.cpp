#include "tests/logtools/dump/ChnlStatusFixture.h"

#include "tests/support/FrameMutation.h"

namespace {

constexpr uint16_t kChnlWeek = 2301;
constexpr uint8_t kTimeQuality = 6;

ChnlFixtureFrame FirstEpoch() {
    ChnlFixtureFrame f;
    f.coopTrk = 1;
    f.satBitMask = 0x80000045;
    f.hrCN0 = 0xB4;
    f.hrState = 3;
    f.hrChnl = 0x01020304;
    f.sats = {
        // GPS 7 on L1 (with P1Val) and L2.
        {7, 0, 271, 63, 12, {{4, 0x80, 26, 2, 180, 95, 7, 3, 10}, {5, 0x01, 3, 1, 160, 88, 0, 15, 1}}},
        // SBAS 131: both signals go to its one slot, the second wins.
        {131, 2, 120, 30, 0, {{11, 0x00, 5, 0, 140, 50, 1, 0, 0}, {12, 0x02, 6, 0, 150, 51, 2, 0, 0}}},
        // GLONASS 5 on G1 and G2.
        {5, 3, 45, 10, 0, {{20, 26, 7, 2, 170, 90, 0, 1, 2}, {21, 27, 8, 2, 120, 70, 0, 1, 2}}},
        // Type 1 satellite 11 on E1 and E5, the E5 channel in state 0.
        {11, 1, 300, 55, 0, {{30, 22, 9, 3, 176, 97, 0, 2, 0}, {31, 18, 0, 3, 100, 40, 9, 2, 0}}},
        // GPS 33 has no slot.
        {33, 0, 10, 5, 0, {{40, 0, 4, 1, 80, 30, 0, 0, 0}}},
        // GPS 6 due north on the horizon, on L1, L2C and a code without a slot.
        {6,
         0,
         0,
         0,
         3,
         {{41, 3, 2, 1, 130, 60, 0, 0, 0}, {42, 6, 5, 1, 110, 55, 0, 0, 0}, {44, 9, 3, 1, 90, 20, 0, 0, 0}}},
    };
    return f;
}

ChnlFixtureFrame SecondEpoch() {
    ChnlFixtureFrame f;
    f.coopTrk = 0;
    f.hrCN0 = 40;
    f.hrState = 1;
    f.hrChnl = 77;
    f.startType = 2;
    f.visCount = 12;
    f.posStatus = 3;
    f.almAvail = 1;
    f.sats = {
        // GLONASS 5 moved on; GPS 7 is no longer reported.
        {5, 3, 50, 12, 0, {{20, 26, 9, 2, 172, 91, 3, 1, 1}}},
        // GPS 5 on L5 with P1Val.
        {5, 0, 200, 40, 0, {{43, 0x87, 4, 5, 150, 80, 6, 2, 3}}},
    };
    return f;
}

}  // namespace

std::string ChnlStatusFullFrame(uint32_t towMs, const ChnlFixtureFrame& frame) {
    PayloadBuilder p;
    p.U8(uint32_t(frame.sats.size())).U8(frame.coopTrk).U32(frame.satBitMask);
    p.U8(frame.hrCN0).U8(frame.hrState).U32(frame.hrChnl);
    for (const ChnlFixtureSat& sat : frame.sats) {
        p.U8(sat.prn).U8(sat.type).U16(sat.azimuth).U8(sat.elevation).U8(sat.corrAge);
        p.U8(uint32_t(sat.channels.size()));
        for (const ChnlFixtureChannel& ch : sat.channels) {
            p.U8(ch.chNum).U8(ch.code).U8(ch.state).U8(ch.loopBw).U8(ch.cn0).U8(ch.costas).U8(ch.timeout);
            p.U8(uint32_t(ch.alloc << 4 | ch.multipath));
        }
    }
    return BuildFrame("[CHNLSTATUS1B]", {kChnlWeek, towMs, 0, kTimeQuality}, p.Build());
}

std::string ChnlStatusPackedFrame(uint32_t towMs, const ChnlFixtureFrame& frame) {
    PayloadBuilder p;
    p.U8(uint32_t(frame.coopTrk << 7 | (frame.hrCN0 & 0x7F))).U8(frame.hrState).U32(frame.hrChnl);
    p.U8(uint32_t(frame.startType << 6 | frame.visCount)).U8(uint32_t(frame.posStatus << 6));
    p.U8(uint32_t(frame.almAvail << 7 | frame.sats.size()));
    for (const ChnlFixtureSat& sat : frame.sats) {
        p.U8(sat.prn).U8(uint32_t(sat.type << 5 | sat.channels.size()));
        p.U16(uint32_t(sat.azimuth << 7 | sat.elevation));
        for (const ChnlFixtureChannel& ch : sat.channels) {
            p.U8(ch.chNum).U8(uint32_t((ch.code & 0x80) | (ch.code & 0x1F) << 2 | ch.alloc));
            p.U8(uint32_t(ch.state << 3 | ch.loopBw)).U8(ch.cn0).U8(ch.costas);
            p.U8(uint32_t(ch.timeout << 2 | ch.multipath));
        }
    }
    return BuildFrame("[CHNLSTATUS1B]", {kChnlWeek, towMs, 1, kTimeQuality}, p.Build());
}

std::string ChnlStatusFixtureLog() {
    return ChnlStatusFullFrame(300000, FirstEpoch()) +
           WithWrongCrc(ChnlStatusFullFrame(301000, SecondEpoch())) +
           BuildFrame("[PVT1B]", {kChnlWeek, 301500, 0, 5}, std::string(91, '\0')) +
           ChnlStatusPackedFrame(302000, SecondEpoch()) + ChnlStatusFullFrame(500000, FirstEpoch());
}
