#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "logtools/dump/DumpMessageECHODGPSB.h"
#include "tests/logtools/dump/DumpGolden.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

std::string EchoFrame(uint32_t towMs, const std::string& payload) {
    return BuildFrame("[ECHODGPSB]", {1316, towMs, 0, 3}, payload);
}

// A block of echoed data: type byte, a skipped byte, U16 block length counting its own three
// bytes, then the block.
std::string Block(uint8_t type, const std::string& block) {
    PayloadBuilder p;
    p.U8(type).U8(0).U16(uint32_t(block.size() + 3)).Bytes(block);
    return p.Build();
}

// A block of size bytes with a U32 time at offset.
std::string BlockWithTime(size_t size, size_t offset, uint32_t time) {
    std::string block(size, '\x5A');
    PayloadBuilder t;
    block.replace(offset, 4, t.U32(time).Build());
    return block;
}

// RTCM 2 message 9 from station 755, z-count 4321, sequence 5.
std::string StationPayload() {
    const uint16_t station = 755, zCount = 4321;
    PayloadBuilder p;
    p.U8(0x40)
        .U8(0x66)
        .U8(9u << 2 | station >> 8)
        .U8(station & 0xFF)
        .U8(zCount >> 5)
        .U8((zCount & 0x1F) << 3 | 5);
    p.U8(0xA1).U8(0xB2);
    return p.Build();
}

// QZT5E: skipped byte, length word, header word (no entries), flags, then the time word whose
// top two bits are not part of the time.
std::string Qzt5ePayload(uint32_t ms) {
    PayloadBuilder p;
    p.U8(0x50).U8(0).U16(11).U16(0).U16(0x0003).U32(0xC0000000u | ms);
    return p.Build();
}

// One frame of every type the dump tells apart, with a damaged frame and one after the window end.
std::string EchoFixtureLog() {
    std::string log = EchoFrame(518400000, Block(0x10, BlockWithTime(8, 4, 345678)));
    log += EchoFrame(518400500, Block(0x20, BlockWithTime(19, 2, 518400250u << 2)));
    log += EchoFrame(518401000, StationPayload());
    log += EchoFrame(518401500, Qzt5ePayload(518402750));
    log += WithWrongCrc(EchoFrame(518401700, StationPayload()));
    log += EchoFrame(518402000, std::string("\x60\x93\x02\x10\x00\x7F\x3C", 7));
    log += EchoFrame(518402500, Block(0x90, std::string(21, '\x33')));
    log += EchoFrame(518403000, Block(0xB0, BlockWithTime(38, 30, 604799)));
    log += EchoFrame(518403500, std::string("\x70\xD3\x00\x13\x3E\xD0", 6));
    log += EchoFrame(518700000, StationPayload());
    return log;
}

}  // namespace

TEST(DumpMessageECHODGPSB, MatchesGolden) {
    DumpMessageECHODGPSB handler;
    const std::string output = RunDump(handler, EchoFixtureLog(), InWindow);
    ExpectMatchesGolden(output, "DumpMessageECHODGPSB.txt");
    EXPECT_EQ(handler.GetLineCount(), 8);
}

TEST(DumpMessageECHODGPSB, IdsAndTimeStampsFollowTheEchoedType) {
    DumpMessageECHODGPSB handler;
    const std::vector<std::string> lines = SplitDumpLines(RunDump(handler, EchoFixtureLog(), InWindow));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0],
              "%ECHODGPSB: Week\tEchoTime\tBodyLen\tType\tCorrID\tTimeStamp\tFrameID\tStationID\tzCount");
    const std::vector<std::string> expected = {
        "1316\t518400.0000\t11\t0x10\t0x5b\t345678.0000\t",
        "1316\t518400.5000\t22\t0x20\t0x23\t518400.2500\t",
        "1316\t518401.0000\t7\t0x40\t0x00\t0.0000\t9\t755\t4321\t",
        "1316\t518401.5000\t11\t0x50\t0x5e\t518402.7500\t",
        "1316\t518402.0000\t6\t0x60\t0x00\t0.0000\t",
        "1316\t518402.5000\t24\t0x90\t0x5c\t0.0000\t",
        "1316\t518403.0000\t41\t0xb0\t0x5d\t604799.0000\t",
        "1316\t518403.5000\t5\t0x70\t0x00\t0.0000\t",
    };
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i + 1], expected[i]);
}
