#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "logtools/dump/DumpMessageMBRTK1B.h"
#include "tests/logtools/dump/DumpGolden.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

struct MovingBase {
    uint32_t towMs;
    uint16_t baseId;
    uint8_t status;  // bit 0 valid, bit 1 3-D, bits 2-3 RTK mode, bits 4-6 navigation mode, bit 7 fixed
    float heading, headingRms;
    float dN, dE, dU;
    uint16_t rmsN, rmsE, rmsU;  // mm
    float vN, vE, vU;
    uint16_t rtkLatency, baseLatency;  // ms
};

std::string MovingBaseFrame(uint32_t headerTowMs, const MovingBase& m) {
    PayloadBuilder p;
    p.U32(m.towMs).U16(m.baseId).U8(m.status).F32(m.heading).F32(m.headingRms);
    p.F32(m.dN).F32(m.dE).F32(m.dU).U16(m.rmsN).U16(m.rmsE).U16(m.rmsU);
    p.F32(m.vN).F32(m.vE).F32(m.vU).U16(m.rtkLatency).U16(m.baseLatency);
    return BuildFrame("[MBRTK1B]", {1316, headerTowMs, 0, 3}, p.Build());
}

// Valid, 3-D, RTK mode 2, navigation mode 3, fixed; its payload time 0.2 s behind the header.
const MovingBase kFixed = {.towMs = 518399800,
                           .baseId = 17,
                           .status = 0xBB,
                           .heading = 271.3456f,
                           .headingRms = 0.125f,
                           .dN = 1.2345f,
                           .dE = -0.5f,
                           .dU = 0.0625f,
                           .rmsN = 12,
                           .rmsE = 15,
                           .rmsU = 30,
                           .vN = 0.01f,
                           .vE = -0.02f,
                           .vU = 0.0f,
                           .rtkLatency = 35,
                           .baseLatency = 120};

// The fixed solution, one without a valid heading (NaN decodes as 0), a damaged frame and one
// after the window end.
std::string MovingBaseFixtureLog() {
    std::string log = MovingBaseFrame(518400000, kFixed);
    log += WithWrongCrc(MovingBaseFrame(518400500, kFixed));
    MovingBase lost = kFixed;
    lost.towMs = 518401000;
    lost.status = 0x00;
    lost.heading = std::numeric_limits<float>::quiet_NaN();
    lost.rmsN = 65535;
    log += MovingBaseFrame(518401000, lost);
    log += MovingBaseFrame(518700000, kFixed);
    return log;
}

}  // namespace

TEST(DumpMessageMBRTK1B, MatchesGolden) {
    DumpMessageMBRTK1B handler;
    const std::string output = RunDump(handler, MovingBaseFixtureLog(), InWindow);
    ExpectMatchesGolden(output, "DumpMessageMBRTK1B.txt");
    EXPECT_EQ(handler.GetLineCount(), 2);
}

TEST(DumpMessageMBRTK1B, ShowsHeaderTimeAndPayloadTime) {
    DumpMessageMBRTK1B handler;
    const std::vector<std::string> lines = SplitDumpLines(RunDump(handler, MovingBaseFixtureLog(), InWindow));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(SplitCells(lines[0]).size(), 24u);
    EXPECT_EQ(
        lines[1],
        "1316\t518400.0000\t0.0000\t3\t518399.8000\t17\t1\t1\t2\t3\t1\t271.3456\t0.1250\t1.2345\t-0.5000\t"
        "0.0625\t12\t15\t30\t0.0100\t-0.0200\t0.0000\t35\t120");
    EXPECT_EQ(
        lines[2],
        "1316\t518401.0000\t1.0000\t3\t518401.0000\t17\t0\t0\t0\t0\t0\t0.0000\t0.1250\t1.2345\t-0.5000\t"
        "0.0625\t65535\t15\t30\t0.0100\t-0.0200\t0.0000\t35\t120");
}
