#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "logtools/dump/DumpMessageHRSATLIST1B.h"
#include "tests/logtools/dump/DumpGolden.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

struct Satellite {
    uint16_t id;
    double longitude;
    uint8_t look;
    uint8_t mode;  // 0x10: the satellite in use
};

std::string SatListFrame(uint32_t towMs, uint8_t timeQuality, const std::vector<Satellite>& satellites) {
    PayloadBuilder p;
    p.U8(uint32_t(satellites.size()));
    for (const Satellite& s : satellites) p.U16(s.id).F64(s.longitude).U8(s.look).U8(s.mode);
    return BuildFrame("[HRSATLIST1B]", {1316, towMs, 0, timeQuality}, p.Build());
}

const std::vector<Satellite> kSixSatellites = {{610, -97.65, 1, 0x0A}, {611, 143.5, 0, 0x1F},
                                               {612, 24.8, 2, 0x00},   {613, -15.5, 3, 0x91},
                                               {614, 98.0, 1, 0x10},   {615, 0.254, 0, 0xFF}};

// Two accepted frames, a damaged one and one after the window end.
std::string SatListFixtureLog() {
    std::string log = SatListFrame(518400000, 2, kSixSatellites);
    log += WithWrongCrc(SatListFrame(518401000, 2, {{620, 1.0, 1, 1}}));
    log += SatListFrame(518401500, 3, {{616, -179.999, 12, 0x30}, {617, 180.0, 255, 0x01}});
    log += SatListFrame(518700000, 3, {{618, 10.0, 1, 1}});
    return log;
}

}  // namespace

TEST(DumpMessageHRSATLIST1B, MatchesGolden) {
    DumpMessageHRSATLIST1B handler;
    const std::string output = RunDump(handler, SatListFixtureLog(), InWindow);
    ExpectMatchesGolden(output, "DumpMessageHRSATLIST1B.txt");
    EXPECT_EQ(handler.GetLineCount(), 8);
}

TEST(DumpMessageHRSATLIST1B, EverySatelliteLineRepeatsTheFrameTime) {
    DumpMessageHRSATLIST1B handler;
    const std::vector<std::string> lines = SplitDumpLines(RunDump(handler, SatListFixtureLog(), InWindow));
    ASSERT_EQ(lines.size(), 1u + 6u + 2u);
    for (size_t i = 1; i <= 6; ++i) {
        const std::vector<std::string> cells = SplitCells(lines[i]);
        ASSERT_EQ(cells.size(), 8u) << lines[i];
        EXPECT_EQ(cells[0] + " " + cells[1] + " " + cells[2] + " " + cells[3], "1316 518400.0000 0.0000 2");
        EXPECT_EQ(std::stoi(cells[4]), kSixSatellites[i - 1].id);
    }
    EXPECT_EQ(lines[2], "1316\t518400.0000\t0.0000\t2\t611\t 143.50\t   0\t1F");
    EXPECT_EQ(lines[8], "1316\t518401.5000\t1.5000\t3\t617\t 180.00\t 255\t1");
}
