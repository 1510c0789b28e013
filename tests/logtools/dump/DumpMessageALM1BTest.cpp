#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "logtools/dump/DumpMessageALM1B.h"
#include "message/GlonassChannelTable.h"
#include "tests/logtools/dump/DumpGolden.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/GpsAlmanacPayload.h"

namespace {

constexpr uint16_t kAlmWeek = 1316;
constexpr double kAlmWindowStart = 518400.0;
constexpr double kAlmWindowEnd = 518650.0;
constexpr uint32_t kToa = 61440;  // 15 x 4096 s

// Sets bits lo..lo + width - 1 of word to value.
uint32_t Put(uint32_t word, int lo, int width, uint32_t value) {
    const uint32_t mask = (width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u) << lo;
    return (word & ~mask) | ((value << lo) & mask);
}

// ---------------------------------------------------------------------------------------------
// GPS

// Ionosphere and UTC page with the values of the broadcast navigation file of the test data:
// alpha 12, 2, -1, -1 and beta 43, 1, -3, -2 in their units, A0 -3 x 2^-30 s, A1 -6 x 2^-50 s/s,
// tot 15 x 4096 s, leap seconds 13 now and 14 after week 37 day 7.
void SetIonoPage(GpsAlmanacBody& b) {
    uint32_t* io = b.pages[kGpsAlmanacIonoUtcPage];
    io[0] = Put(Put(0, 8, 8, 12), 0, 8, 2);
    io[1] = Put(Put(Put(0, 16, 8, 0xFF), 8, 8, 0xFF), 0, 8, 43);
    io[2] = Put(Put(Put(0, 16, 8, 1), 8, 8, 0xFD), 0, 8, 0xFE);
    io[3] = 0xFFFFFA;
    io[4] = 0xFFFFFF;
    io[5] = Put(Put(Put(0, 16, 8, 0xFD), 8, 8, 15), 0, 8, kAlmWeek & 0xFF);
    io[6] = Put(Put(Put(0, 16, 8, 13), 8, 8, 37), 0, 8, 7);
    io[7] = Put(0, 16, 8, 14);
}

// PRN 1, 7 and 31 carry almanacs; PRN 20's page has another toa and is no almanac. PRN 7's
// six-bit health is 0x3F; PRN 1, 7 and 31 have anti-spoofing flags 9, 9 and 11.
GpsAlmanacBody FixtureGpsBody() {
    GpsAlmanacBody b;
    b.rcvdWeek = kAlmWeek;
    b.rcvdMsecs = 518436000;
    b.almWeek = kAlmWeek;
    b.toa = kToa;
    b.prn = 7;
    SetGpsAlmanacPage(b, 1,
                      {1, 12478, 15, 6816, 0xFD44, 0x00, 10554655, 0x9A8B58, 0xBCC6EC, 7663700, 415, 1});
    SetGpsAlmanacPage(
        b, 7, {7, 9000, 15, 0xFB50, 0xFD4E, 0x00, 10554470, 3000000, 0xE17B80, 0xB3B4C0, 0x788, 0x7FD});
    SetGpsAlmanacPage(b, 20, {20, 7000, 16, 100, 0xFD40, 0x00, 10554000, 1, 2, 3, 4, 5});
    SetGpsAlmanacPage(b, 31, {31, 20000, 15, 500, 0xFD30, 0x3F, 10554778, 0x954640, 1000000, 8000000, 50, 2});
    SetIonoPage(b);
    b.pages[kGpsAlmanacHealthPage][5 - 3] = Put(0, 6, 6, 0x3F);    // PRN 7: word 5, bits 6-11
    b.pages[kGpsAlmanacAntiSpoofPage][3 - 3] = Put(0, 12, 4, 9);   // PRN 1: word 3, bits 12-15
    b.pages[kGpsAlmanacAntiSpoofPage][4 - 3] = Put(0, 12, 4, 9);   // PRN 7: word 4, bits 12-15
    b.pages[kGpsAlmanacAntiSpoofPage][8 - 3] = Put(0, 12, 4, 11);  // PRN 31: word 8, bits 12-15
    return b;
}

std::string GpsPayload(const GpsAlmanacBody& b, bool withType) {
    return (withType ? std::string(1, '\0') : std::string()) + GpsAlmanacPayload(b);
}

// ---------------------------------------------------------------------------------------------
// GLONASS: type 3, the time record (two strings), then 24 slots of two strings; a string is three
// U32 words.

struct GlnString {
    uint32_t w0 = 0, w1 = 0, w2 = 0;
};

// Raw fields of one slot.
struct GlnSlot {
    uint32_t n, C, M;
    uint32_t tau, tauSign;              // 9 bits, 2^-18 s
    uint32_t lamada, lamadaSign;        // 20 bits, 2^-20 semicircles
    uint32_t deltaI, deltaISign;        // 17 bits, 2^-20 semicircles
    uint32_t epsilon;                   // 15 bits, 2^-20
    uint32_t omega, omegaSign;          // 15 bits, 2^-15 semicircles
    uint32_t tLamada;                   // 21 bits, 2^-5 s
    uint32_t deltaT, deltaTSign;        // 21 bits, 2^-9 s
    uint32_t dotDeltaT, dotDeltaTSign;  // 6 bits, 2^-14 s/orbit^2
    uint32_t channel;                   // 5 bits, 25-31 for -7 to -1
    uint32_t ln;
};

void AppendSlot(PayloadBuilder& p, const GlnSlot& s) {
    GlnString w, q;
    w.w0 = Put(
        Put(Put(Put(Put(Put(Put(0, 27, 1, s.C), 25, 2, s.M), 20, 5, s.n), 19, 1, s.tauSign), 10, 9, s.tau), 9,
            1, s.lamadaSign),
        0, 9, s.lamada >> 11);
    w.w1 =
        Put(Put(Put(Put(0, 21, 11, s.lamada), 20, 1, s.deltaISign), 3, 17, s.deltaI), 0, 3, s.epsilon >> 12);
    w.w2 = Put(0, 8, 12, s.epsilon);
    q.w0 = Put(Put(Put(0, 27, 1, s.omegaSign), 12, 15, s.omega), 0, 12, s.tLamada >> 9);
    q.w1 =
        Put(Put(Put(Put(0, 23, 9, s.tLamada), 22, 1, s.deltaTSign), 1, 21, s.deltaT), 0, 1, s.dotDeltaTSign);
    q.w2 = Put(Put(Put(0, 14, 6, s.dotDeltaT), 9, 5, s.channel), 8, 1, s.ln);
    for (const GlnString& string : {w, q}) p.U32(string.w0).U32(string.w1).U32(string.w2);
}

// Time record: day 92 of the four-year interval 5, tau_c 12345 x 2^-31 s, tau_gps negative, B1
// -20 x 2^-10 s, B2 3 x 2^-16 s/day, KP 1. The slots in positions 1, 2 and 7 hold almanacs.
std::string GlonassPayload() {
    PayloadBuilder p;
    p.U8(3);
    const GlnString x{Put(0, 17, 11, 92), Put(Put(Put(0, 17, 15, 12345), 11, 5, 5), 10, 1, 1),
                      Put(0, 9, 11, 150)};
    const GlnString y{Put(Put(Put(Put(0, 27, 1, 1), 17, 10, 20), 7, 9, 3), 5, 2, 1), 0, 0};
    for (const GlnString& string : {x, y}) p.U32(string.w0).U32(string.w1).U32(string.w2);
    GlnSlot slots[24] = {};
    slots[0] = {1, 1, 1, 100, 1, 0x6B3FF, 0, 0x1F00, 1, 0x0321, 0x2A00, 0, 40000, 0x1400, 1, 3, 0, 1, 0};
    slots[1] = {2, 1, 1, 37, 0, 0xA0100, 1, 0x0450, 0, 0x0150, 0x1234, 1, 0x054321, 0x0800, 0, 5, 1, 28, 0};
    slots[6] = {7, 0, 1, 0, 0, 0x80000, 0, 0, 0, 0x7FFF, 0x7FFF, 0, 0x1FFFFF, 0x1FFFFF, 1, 0x3F, 0, 5, 1};
    for (const GlnSlot& slot : slots) AppendSlot(p, slot);
    return p.Build();
}

// ---------------------------------------------------------------------------------------------
// SBAS: type 2, a count, 22-byte entries, padded so that the length field is a multiple of 11.

struct SbasEntry {
    uint8_t prn, health;
    int32_t x, y, z;     // 2600 m, 2600 m, 26000 m
    int16_t xr, yr, zr;  // 10 m/s, 10 m/s, 60 m/s
    uint16_t t0;         // 64 s
};

std::string SbasPayload(const std::vector<SbasEntry>& entries) {
    PayloadBuilder p;
    p.U8(2).U8(uint32_t(entries.size()));
    for (const SbasEntry& e : entries) {
        p.U8(e.prn).U8(e.health).U32(uint32_t(e.x)).U32(uint32_t(e.y)).U32(uint32_t(e.z));
        p.U16(uint16_t(e.xr)).U16(uint16_t(e.yr)).U16(uint16_t(e.zr)).U16(e.t0);
    }
    std::string payload = p.Build();
    while ((kFrameHeaderSize + payload.size()) % 11 != 0) payload.push_back('\0');
    return payload;
}

// ---------------------------------------------------------------------------------------------

std::string AlmFrame(uint32_t towMs, const std::string& payload) {
    return BuildFrame("[ALM1B]", {kAlmWeek, towMs, 0, 3}, payload);
}

// GPS, GLONASS and SBAS almanacs, with a damaged frame and frames before and after the window.
std::string AlmFixtureLog() {
    const std::string gps = GpsPayload(FixtureGpsBody(), false);
    std::string log = AlmFrame(518399999, gps);
    log += AlmFrame(518440000, gps);
    log += AlmFrame(518441000, GlonassPayload());
    log += WithWrongCrc(AlmFrame(518441500, GpsPayload(FixtureGpsBody(), true)));
    log += AlmFrame(518442000, SbasPayload({{120, 0, 16000, -2000, 10, -1, 3, 0, 1000},
                                            {133, 3, -8000, 14000, -3, 2, 1, -1, 1350}}));
    log += AlmFrame(518800000, GlonassPayload());
    return log;
}

SplitDumpOutput DumpAlmanacs(const std::string& log, bool withGlonassFile, GlonassChannelTable& channels) {
    DumpMessageALM1B handler(channels);
    return RunSplitDump(handler, log, withGlonassFile, [](DumpMessageHandler& h) {
        h.SetStartTime(kAlmWindowStart);
        h.SetEndTime(kAlmWindowEnd);
    });
}

size_t CountLinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    size_t count = 0;
    for (const std::string& line : lines) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

// The GLONASS almanac moves slots to other channels in the job's table.
class DumpMessageALM1BTest : public ::testing::Test {
  protected:
    SplitDumpOutput Dump(const std::string& log, bool withGlonassFile) {
        return DumpAlmanacs(log, withGlonassFile, channels_);
    }

    GlonassChannelTable channels_;
};

}  // namespace

TEST_F(DumpMessageALM1BTest, AsksForAGlonassFile) {
    EXPECT_TRUE(DumpMessageALM1B(channels_).WantsGlonassFile());
}

TEST_F(DumpMessageALM1BTest, GlonassAlmanacMovesTheJobsChannels) {
    Dump(AlmFixtureLog(), true);
    EXPECT_NE(channels_.GetSlotChannels(), GlonassChannelTable().GetSlotChannels());
}

TEST_F(DumpMessageALM1BTest, MatchesGoldens) {
    const SplitDumpOutput dump = Dump(AlmFixtureLog(), true);
    ExpectMatchesGolden(dump.main, "DumpMessageALM1B.txt");
    ExpectMatchesGolden(dump.glonass, "DumpMessageALM1B_GLN.txt");
    // GPS: the parameter and UTC lines count as one, plus three AG lines; SBAS: two lines;
    // GLONASS: the 24 AR lines, not its two comment lines.
    EXPECT_EQ(dump.lineCount, 4 + 2 + 24);
}

TEST_F(DumpMessageALM1BTest, GlonassFrameWritesTwoCommentsAndEverySlot) {
    const std::vector<std::string> lines = SplitDumpLines(Dump(AlmFixtureLog(), true).glonass);
    ASSERT_EQ(lines.size(), 2u + 2u + 24u);
    EXPECT_EQ(lines[2].rfind("%GLN utc Msg:518441.000\t92\t", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "%GLN msg: 518441.000");
    EXPECT_EQ(CountLinesStartingWith(lines, "AR"), 24u);
    // Empty slots show slot number 0.
    EXPECT_EQ(CountLinesStartingWith(lines, "AR00\t"), 21u);
    EXPECT_EQ(lines[4].rfind("AR01\t92\t1\t1\t1\t0\t", 0), 0u) << lines[4];
    EXPECT_EQ(lines[10].rfind("AR07\t92\t5\t0\t1\t1\t", 0), 0u) << lines[10];
}

TEST_F(DumpMessageALM1BTest, GpsFrameWritesParameterUtcAndAlmanacLines) {
    const std::vector<std::string> lines = SplitDumpLines(Dump(AlmFixtureLog(), true).main);
    ASSERT_EQ(lines.size(), 3u + 2u + 3u + 2u);
    EXPECT_EQ(lines[3],
              "* 1316\t518440.0000\t3\t1316\t518436000\t1316\t61440\t7\t1\t0.000000\t0.000000\t-0.000000\t"
              "-0.000000\t88064.000000\t16384.000000\t-196608.000000\t-131072.000000");
    EXPECT_EQ(lines[4], "** -0.000000\t-0.000000\t13\t61440\t1316\t1317\t7\t14");
    EXPECT_EQ(lines[5].rfind("AG01\t0\t9\t0\t1316\t61440\t", 0), 0u) << lines[5];
    EXPECT_EQ(lines[6].rfind("AG07\t63\t9\t0\t1316\t61440\t", 0), 0u) << lines[6];
    EXPECT_EQ(lines[7].rfind("AG31\t0\t11\t1\t1316\t61440\t", 0), 0u) << lines[7];
    EXPECT_EQ(SplitCells(lines[5]).size(), 25u);
    EXPECT_EQ(lines[8],
              "AS120\t0\t41600000.000\t-5200000.000\t260000.000\t   -10.000\t    30.000\t     0.000\t64000");
}

TEST_F(DumpMessageALM1BTest, WithoutGlonassFileGlonassFramesWriteNothing) {
    const SplitDumpOutput withFile = Dump(AlmFixtureLog(), true);
    const SplitDumpOutput withoutFile = Dump(AlmFixtureLog(), false);
    EXPECT_EQ(withoutFile.main, withFile.main);
    EXPECT_EQ(withoutFile.glonass, "");
    EXPECT_EQ(withoutFile.lineCount, 4 + 2);
}

TEST_F(DumpMessageALM1BTest, ThirtyOneAlmanacsCountThirtyTwoLines) {
    GpsAlmanacBody body = FixtureGpsBody();
    for (int prn = 1; prn <= 32; ++prn) {
        if (prn == 20) continue;
        SetGpsAlmanacPage(body, prn, {uint32_t(prn), 9000, 15, 0, 0xFD4E, 0, 10554470, 0, 0, 0, 0, 0});
    }
    const SplitDumpOutput dump = Dump(AlmFrame(518500000, GpsPayload(body, true)), true);
    const std::vector<std::string> lines = SplitDumpLines(dump.main);
    EXPECT_EQ(CountLinesStartingWith(lines, "* "), 1u);
    EXPECT_EQ(CountLinesStartingWith(lines, "** "), 1u);
    EXPECT_EQ(CountLinesStartingWith(lines, "AG"), 31u);
    EXPECT_EQ(CountLinesStartingWith(lines, "AG20\t"), 0u);
    EXPECT_EQ(dump.lineCount, 32);
}

TEST_F(DumpMessageALM1BTest, HeaderWrittenAgainRepeatsTheGlonassHeader) {
    DumpMessageALM1B handler(channels_);
    const SplitDumpOutput headers = HeaderWrittenTwice(handler);
    const std::vector<std::string> lines = SplitDumpLines(headers.glonass);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "%GLNUtc:tow\tNa\ttau_c\tN4\ttau_gps\tln\tB1\tB2\tKP");
    EXPECT_EQ(lines[1].rfind("%GLONASS:n\tNa\tH\t", 0), 0u);
    EXPECT_EQ(lines[2], lines[0]);
    EXPECT_EQ(lines[3], lines[1]);
    EXPECT_EQ(SplitDumpLines(headers.main).size(), 6u);
}
