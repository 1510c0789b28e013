/*
 * Checks how UnifileHardwareCheck reads version parity from image and receiver texts, and how
 * Check compares that parity with a serial number. The parity cases show 1 for an even third
 * version part, 2 for an odd one and 0 when the text gives none. Each fixture test runs Check on a
 * list of image texts and a set of receiver rows, and captures the trace lines it writes. Check
 * returns true exactly when it wrote a complaint.
 */
#include <gtest/gtest.h>

#include "loaders/tables/UnifileHardwareCheck.h"

namespace {

class HardwareCheckOutput : public UnifileTraceOutput {
  public:
    // Drops the first ten characters, the "hh:mm:ss: " stamp, so the expected lines need no time.
    void AppendWindowLine(const std::string& line) override { lines.push_back(line.substr(10)); }
    bool AppendFileLine(const std::string&, const std::string&) override { return true; }
    std::vector<std::string> lines;
};

struct ParityCase {
    const char* text;
    int parity;
};

class UnifileVersionParity : public testing::TestWithParam<ParityCase> {};

TEST_P(UnifileVersionParity, OfTheThirdVersionPart) {
    EXPECT_EQ(UnifileHardwareCheck::GetVersionParity(GetParam().text), GetParam().parity);
}

// Third part 03 gives 2 and third part 10 gives 1, so the result follows oddness rather than the
// digits. The text must name VERIDON and PIO, and a receiver row needs the quote before the name.
// A missing or empty third part gives 0. Leading digits count, so "3abc" reads as 3 and "x" as 0.
// A value outside the int range gives 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnifileVersionParity,
    testing::Values(ParityCase{"VERIDON PIO BOOT, 01.02.03.04 - DEC 14 2026 12:34:56", 2},
                    ParityCase{"VERIDON PIO APP, 01.02.10.04 - DEC 14 2026", 1},
                    ParityCase{"PIOBOOT, \"VERIDON 1.2.4 Dec 14 2026", 1},
                    ParityCase{"PIOAPP,,  \"VERIDON 1.2.7", 2}, ParityCase{"VERIDON PIO BOOT, 01.02", 0},
                    ParityCase{"VERIDON PIO BOOT, 01..03", 0}, ParityCase{"VERIDON PIO BOOT", 0},
                    ParityCase{"VERIDON APP, 01.02.03.04", 0}, ParityCase{"PIOBOOT, VERIDON 1.2.4", 0},
                    ParityCase{"", 0}, ParityCase{"VERIDON PIO BOOT, 01.02.3abc", 2},
                    ParityCase{"VERIDON PIO BOOT, 01.02.x", 1},
                    ParityCase{"VERIDON PIO BOOT, 01.02.2147483647", 2},
                    ParityCase{"VERIDON PIO BOOT, 01.02.-2147483648", 1},
                    ParityCase{"VERIDON PIO BOOT, 01.02.2147483648", 0},
                    ParityCase{"VERIDON PIO BOOT, 01.02.-2147483649", 0},
                    ParityCase{"VERIDON PIO BOOT, 01.02.99999999999", 0}));

struct HardwareCheckFixture : testing::Test {
    bool Check(std::optional<int> serial) { return UnifileHardwareCheck::Check(boxes, rows, serial, trace); }
    // Only the PIO BOOT text carries parity here: its third part, 03, is odd.
    std::vector<std::string> boxes{"VERIDON APP, 01.02.03.04 - DEC 14 2026 12:34:56",
                                   "VERIDON PIO BOOT, 01.02.03.04 - DEC 14 2026 12:34:56"};
    UnifileVersionRows rows;
    UnifileTraceSettings settings;
    HardwareCheckOutput output;
    UnifileTrace trace{settings, output, [] { return std::tm{}; }};
};

TEST_F(HardwareCheckFixture, NonProductionSerialWantsEvenVersions) {
    // 10500 is a non-production serial, and the odd PIO Boot image breaks its even rule, so Check
    // reports and returns true.
    EXPECT_TRUE(Check(10500));
    EXPECT_EQ(output.lines, (std::vector<std::string>{
                                "Found 'E' (Non-Production) Serial Number 10500 (10000 to 10999)\r\n",
                                "PIO Boot disk image version must be even-numbered, but is not)\r\n"}));
}

TEST_F(HardwareCheckFixture, ProductionSerialWantsOddVersions) {
    // The same odd image suits a production serial, so only the serial line is written and Check
    // returns false.
    EXPECT_FALSE(Check(11000));
    EXPECT_EQ(output.lines,
              (std::vector<std::string>{"Found 'P' (Production) Serial Number 11000 (>= 11000)\r\n"}));
    // An even PIO App image (third part 06) breaks the odd rule. Lines keep accumulating across
    // calls, so only the last one is compared.
    boxes.push_back("VERIDON PIO APP, 01.02.06.00 - DEC 14 2026");
    EXPECT_TRUE(Check(11000));
    EXPECT_EQ(output.lines.back(), "PIO App disk image must be odd-numbered, but is not)\r\n");
}

TEST_F(HardwareCheckFixture, SerialBelowTheNonProductionRangeCountsAsNonProduction) {
    // 9999 lies below the stated range, yet it is still treated and reported as 'E'.
    EXPECT_TRUE(Check(9999));
    EXPECT_EQ(output.lines.front(), "Found 'E' (Non-Production) Serial Number 9999 (10000 to 10999)\r\n");
}

TEST_F(HardwareCheckFixture, WithoutSerialDiskAndReceiverMustAgree) {
    // With no serial, the disk parity must match the receiver row: 1.2.5 is odd like the disk's
    // 03, so nothing is written.
    rows.pioBoot = "PIOBOOT, \"VERIDON 1.2.5 Dec 14 2026";
    EXPECT_FALSE(Check(std::nullopt));
    EXPECT_TRUE(output.lines.empty());
    // 1.2.4 is even while the disk image is odd, so the two disagree and Check reports it.
    rows.pioBoot = "PIOBOOT, \"VERIDON 1.2.4 Dec 14 2026";
    EXPECT_TRUE(Check(std::nullopt));
    EXPECT_EQ(output.lines,
              (std::vector<std::string>{"PIO Boot disk image version does not match as even or odd "
                                        "with PIO Boot memory version\r\n"}));
}

TEST_F(HardwareCheckFixture, OtherHardwareIsNotChecked) {
    boxes = {"KALDERON PIO BOOT, 01.02.03.04 - DEC 14 2026"};
    rows.pioBoot = "PIOBOOT, \"KALDERON 1.2.4";
    // No text names VERIDON, so no parity arises and nothing is written.
    EXPECT_FALSE(Check(10500));
    EXPECT_TRUE(output.lines.empty());
}

TEST_F(HardwareCheckFixture, ReceiverRowAloneStartsTheCheck) {
    boxes = {"KALDERON PIO APP, 01.02.03.04 - DEC 14 2026"};
    rows.pioApp = "PIOAPP, \"7510 1.2.4";
    EXPECT_FALSE(
        Check(std::nullopt));  // 7510 is not VERIDON, so the receiver row has no parity: both not even
    // With a serial, the PIO App text's missing even parity is reported, even though no text names
    // VERIDON.
    EXPECT_TRUE(Check(10500));
}

}  // namespace
