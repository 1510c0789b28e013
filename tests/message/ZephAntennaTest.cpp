/*
 * Checks how ZephAntenna decodes the antenna-height reply from a byte range. A table of replies
 * gives, for each one, the expected decode result, whether the height setting ends up applied, and
 * the three signed 16-bit values read back through the getters, each time from a fresh message.
 * Further tests check that a failed decode leaves an earlier setting in place and that OFF clears
 * it, that percent directives are read as ordinary text, that nothing past the given length is
 * read, and that damaged copies of two replies are decoded within their bounds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "message/ZephAntenna.h"
#include "tests/support/FrameMutation.h"

namespace {

// Passes the string's bytes with their count, so the terminator std::string keeps after them is
// not part of the given length.
bool AntennaDecode(ZephAntenna& m, const std::string& text) { return m.Decode(text.data(), int(text.size())); }

// One reply and what decoding it must give; the three numbers are the expected getter values, zero
// where the reply sets none.
struct Row {
    const char* text;
    bool ok;
    bool applied;
    int16_t h1, slant, radius;
};

TEST(ZephAntennaTest, RepliesTable) {
    // The ON rows show how numbers are read. Leading spaces and zeros are skipped, so " 7" gives 7
    // and "0012" gives 12. Digits are read up to the first other character, so "12abc" gives 12,
    // while "x" and an empty field give 0. A value past 16 bits wraps: 70000 reads as 70000 -
    // 65536 = 4464. A "*3C" and CR LF may follow. OFF alone decodes without applying. A value
    // after OFF, only two numbers, a star ending the second number, lower-case "on", another name
    // or no brackets all fail.
    const Row rows[] = {
        {"[ANTENNAHEIGHT]ON,120,35,80", true, true, 120, 35, 80},
        {"[ANTENNAHEIGHT]ON,120,35,80*3C\r\n", true, true, 120, 35, 80},
        {"[ANTENNAHEIGHT]ON,-15, 7,0012", true, true, -15, 7, 12},
        {"[ANTENNAHEIGHT]ON,12abc,x,", true, true, 12, 0, 0},
        {"[ANTENNAHEIGHT]ON,70000,1,2", true, true, int16_t(70000 - 65536), 1, 2},
        {"[ANTENNAHEIGHT]OFF", true, false, 0, 0, 0},
        {"[ANTENNAHEIGHT]OFF\r\n", true, false, 0, 0, 0},
        {"[ANTENNAHEIGHT]OFF,5", false, false, 0, 0, 0},
        {"[ANTENNAHEIGHT]ON,120,35", false, false, 0, 0, 0},
        {"[ANTENNAHEIGHT]ON,120,35*,\r\n", false, false, 0, 0, 0},
        {"[ANTENNAHEIGHT]", false, false, 0, 0, 0},
        {"[ANTENNAHEIGHT]on,1,2,3", false, false, 0, 0, 0},
        {"[ANTENNA]ON,1,2,3", false, false, 0, 0, 0},
        {"ANTENNAHEIGHT ON,1,2,3", false, false, 0, 0, 0},
        {"", false, false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        // A new message per row, so no row's result carries over from the one before.
        ZephAntenna m;
        EXPECT_EQ(AntennaDecode(m, row.text), row.ok) << row.text;
        EXPECT_EQ(m.IsApplied(), row.applied) << row.text;
        EXPECT_EQ(m.GetPhaseCenterH1(), row.h1) << row.text;
        EXPECT_EQ(m.GetSlantRange(), row.slant) << row.text;
        EXPECT_EQ(m.GetRadiusAntennaBody(), row.radius) << row.text;
    }
}

TEST(ZephAntennaTest, OffClearsAppliedAndFailureKeepsSetting) {
    ZephAntenna m;
    ASSERT_TRUE(AntennaDecode(m, "[ANTENNAHEIGHT]ON,120,35,80"));
    // Too few numbers: the decode fails, and the setting decoded just before must stay as it was.
    EXPECT_FALSE(AntennaDecode(m, "[ANTENNAHEIGHT]ON,1,2"));
    EXPECT_TRUE(m.IsApplied());
    EXPECT_EQ(m.GetPhaseCenterH1(), 120);
    ASSERT_TRUE(AntennaDecode(m, "[ANTENNAHEIGHT]OFF"));
    EXPECT_FALSE(m.IsApplied());
}

TEST(ZephAntennaTest, FormatDirectivesAreOrdinaryText) {
    ZephAntenna m;
    // Each field holds only percent directives and letters, which read as no digits, so all three
    // values are zero while the reply still counts as applied.
    ASSERT_TRUE(AntennaDecode(m, "[ANTENNAHEIGHT]ON,%n%s%s,%d,%x"));
    EXPECT_TRUE(m.IsApplied());
    EXPECT_EQ(m.GetPhaseCenterH1(), 0);
    EXPECT_EQ(m.GetSlantRange(), 0);
    EXPECT_EQ(m.GetRadiusAntennaBody(), 0);
}

TEST(ZephAntennaTest, ReadsOnlyTheGivenLength) {
    const char text[] = "[ANTENNAHEIGHT]ON,120,35,80";
    const int upToSecondNumber = int(std::strlen("[ANTENNAHEIGHT]ON,120,35"));
    // Exact-size heap block without a terminator.
    auto block = std::make_unique<char[]>(size_t(upToSecondNumber));
    std::memcpy(block.get(), text, size_t(upToSecondNumber));
    ZephAntenna m;
    // Within the given length the reply has only two numbers, so it must fail like the two-number
    // row; the heap block has no byte past that length.
    EXPECT_FALSE(m.Decode(block.get(), upToSecondNumber));
    // A negative length and a null pointer both fail.
    EXPECT_FALSE(m.Decode(text, -1));
    EXPECT_FALSE(m.Decode(nullptr, 10));
    // Cut inside the last number: its leading digits are all there is.
    EXPECT_TRUE(m.Decode(text, int(std::strlen(text)) - 1));
    // Dropping the last byte leaves "...,35,8", so the radius reads 8.
    EXPECT_EQ(m.GetRadiusAntennaBody(), 8);
}

TEST(ZephAntennaTest, DamagedRepliesStayInBounds) {
    // Each fixture is handed to ForEachDamagedFrame, which calls back with a pointer and a length
    // for each damaged copy; a fresh message decodes each one.
    for (const std::string fixture : {"[ANTENNAHEIGHT]ON,120,35,80\r\n", "[ANTENNAHEIGHT]OFF\r\n"}) {
        int truncations = 0;
        ForEachDamagedFrame(fixture, [&](const char* data, int length) {
            ZephAntenna m;
            const bool decoded = m.Decode(data, length);
            // Only copies shorter than the fixture are counted, and their count must equal the
            // fixture's size in bytes.
            if (length < int(fixture.size())) {
                ++truncations;
                // Below the 17 bytes of "[ANTENNAHEIGHT]ON", not even the name and ON fit, so the
                // decode must fail; longer cuts and other damage need only decode within bounds,
                // with no fixed result.
                if (length < int(std::strlen("[ANTENNAHEIGHT]ON"))) {
                    EXPECT_FALSE(decoded) << length;
                }
            }
        });
        EXPECT_EQ(truncations, int(fixture.size()));
    }
}

}  // namespace
