#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "logtools/dump/DumpMessageHRSTATUS1B.h"
#include "tests/logtools/dump/DumpGolden.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

struct Status {
    uint32_t firstWord;  // form 2 and later: satellite id in bits 22-31, frequency (kHz) below
    uint8_t beam, signalStatus;
    float strength, agc, good, idle;
    uint32_t resync;
    float freqOffset;
};

// Forms 1 and later carry the channel step behind the fields.
std::string StatusFrame(uint32_t towMs, uint8_t form, const Status& s, uint32_t chStep = 0) {
    PayloadBuilder p;
    p.U32(s.firstWord).U8(s.beam).U8(s.signalStatus).F32(s.strength).F32(s.agc).F32(s.good).F32(s.idle);
    p.U32(s.resync).F32(s.freqOffset).U8(0);
    if (form >= 1) p.U32(chStep);
    return BuildFrame("[HRSTATUS1B]", {1316, towMs, form, 3}, p.Build());
}

uint32_t SatelliteAndFrequency(uint32_t satelliteId, uint32_t kHz) { return satelliteId << 22 | kHz; }

// A tracked satellite, a search without a satellite id (frequency only), a form-0 frame, a
// damaged frame and one after the window end.
std::string HrStatusFixtureLog() {
    std::string log = StatusFrame(
        518400000, 2, {SatelliteAndFrequency(612, 1545905), 1, 3, 182.0f, 12.25f, 998.0f, 2.0f, 4, -1.75f},
        120);
    log += StatusFrame(518401000, 2,
                       {SatelliteAndFrequency(0, 1539882), 0, 1, 21.0f, 40.0f, 0.0f, 1000.0f, 0, 310.5f}, 7);
    log += WithWrongCrc(
        StatusFrame(518401500, 2, {SatelliteAndFrequency(615, 1545905), 1, 3, 1, 1, 1, 1, 1, 1}, 1));
    log += StatusFrame(518402000, 0, {1545905, 2, 2, 100.0f, 11.0f, 500.5f, 499.5f, 17, 0.0f});
    log += StatusFrame(518700000, 2, {SatelliteAndFrequency(612, 1545905), 1, 3, 1, 1, 1, 1, 1, 1}, 1);
    return log;
}

}  // namespace

TEST(DumpMessageHRSTATUS1B, MatchesGolden) {
    DumpMessageHRSTATUS1B handler;
    const std::string output = RunDump(handler, HrStatusFixtureLog(), InWindow);
    ExpectMatchesGolden(output, "DumpMessageHRSTATUS1B.txt");
    EXPECT_EQ(handler.GetLineCount(), 3);
}

TEST(DumpMessageHRSTATUS1B, ChannelIsTheSatelliteOrElseTheFrequency) {
    DumpMessageHRSTATUS1B handler;
    const std::vector<std::string> lines = SplitDumpLines(RunDump(handler, HrStatusFixtureLog(), InWindow));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(
        lines[0],
        "%HRSTATUS1B:week\tgps_secs\tsecs_dt\tch\tbeam\tsignsts\tstrngth\tagc\tgood\tidle\tresync\tfreq_off\t"
        "ch_step");
    EXPECT_EQ(lines[1], "1316\t518400.0000\t0.0000\t612\t1\t3\t45.50\t12.25\t998.00\t2.00\t4\t-1.75\t120");
    EXPECT_EQ(lines[2], "1316\t518401.0000\t1.0000\t1539882\t0\t1\t5.25\t40.00\t0.00\t1000.00\t0\t310.50\t7");
    // Forms 0 and 1 give the whole first word as the satellite id.
    EXPECT_EQ(SplitCells(lines[3])[3], "1545905");
}
