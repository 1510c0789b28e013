// Our Compact RINEX against RNXCMP's tools, which every archive uses: what our encoder writes
// must come back through crx2rnx, and what rnx2crx writes must come back through our test
// decoder. Generated files carry satellites that appear and drop out, blank values, events,
// cycle-slip records and clock offsets; hand-made ones each case on its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logtools/rinex/compact/CompactRinexEncoder.h"
#include "tests/logtools/rinex/RinexTextLines.h"
#include "tests/support/rinex/CompactRinexDecoder.h"
#include "tests/support/rinex/ObsFileGenerator.h"
#include "tests/support/rinex/RnxcmpTools.h"

namespace {

#define SKIP_WITHOUT_RNXCMP()                                                  \
    do {                                                                       \
        const RnxcmpTools& tools = RnxcmpTools::Get();                         \
        if (!tools.Missing().empty()) GTEST_SKIP() << tools.Missing();         \
        ASSERT_TRUE(tools.BuildError().empty()) << tools.BuildError();         \
    } while (false)

std::string Encoded(const std::string& rinex) {
    CompactRinexEncoder encoder("RINEX Version 3.9.1", "15-Dec-26 23:35");
    std::string compact;
    EXPECT_TRUE(encoder.Put(rinex, compact) && encoder.Finish(compact)) << encoder.Error();
    return compact;
}

// The first line where two texts differ, for the failure message.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    size_t a = 0, b = 0;
    for (int line = 1; a < expected.size() || b < actual.size(); ++line) {
        const size_t endA = std::min(expected.find('\n', a), expected.size());
        const size_t endB = std::min(actual.find('\n', b), actual.size());
        if (expected.compare(a, endA - a, actual, b, endB - b) != 0)
            return "line " + std::to_string(line) + ": '" + expected.substr(a, endA - a) + "' came back as '" +
                   actual.substr(b, endB - b) + "'";
        a = endA + 1;
        b = endB + 1;
    }
    return "";
}

// crx2rnx restores our compact text of rinex to rinex (as RNXCMP keeps text).
void ExpectCrx2rnxRestores(const std::string& rinex) {
    std::string restored, error;
    ASSERT_TRUE(RnxcmpTools::Get().Restore(Encoded(rinex), restored, error)) << error;
    EXPECT_EQ(error, "") << "crx2rnx had messages";
    const std::string expected = RnxcmpComparable(rinex);
    const std::string actual = RnxcmpComparable(restored);
    EXPECT_TRUE(actual == expected) << FirstDifference(expected, actual);
}

// Our decoder restores what rnx2crx makes of rinex.
void ExpectDecoderReadsRnx2crx(const std::string& rinex) {
    std::string compact, error;
    ASSERT_TRUE(RnxcmpTools::Get().Compress(rinex, compact, error)) << error;
    std::string restored;
    ASSERT_TRUE(DecodeCompactRinex(compact, restored, error)) << error;
    const std::string expected = RnxcmpComparable(rinex);
    const std::string actual = RnxcmpComparable(restored);
    EXPECT_TRUE(actual == expected) << FirstDifference(expected, actual);
}

class CompactRinexAgainstRnxcmp : public ::testing::TestWithParam<ObsFileOptions> {};

TEST_P(CompactRinexAgainstRnxcmp, Crx2rnxRestoresWhatWeWrite) {
    SKIP_WITHOUT_RNXCMP();
    ExpectCrx2rnxRestores(ObsFileGenerator(GetParam()).Text());
}

TEST_P(CompactRinexAgainstRnxcmp, OurDecoderRestoresWhatRnx2crxWrites) {
    SKIP_WITHOUT_RNXCMP();
    ExpectDecoderReadsRnx2crx(ObsFileGenerator(GetParam()).Text());
}

INSTANTIATE_TEST_SUITE_P(Files, CompactRinexAgainstRnxcmp,
                         ::testing::Values(ObsFileOptions{true, false, 1500, 11}, ObsFileOptions{true, true, 1500, 12},
                                           ObsFileOptions{false, false, 1500, 13},
                                           ObsFileOptions{false, true, 1500, 14}));

std::vector<std::string> Header3() {
    return {RinexLabelledLine("     3.05           OBSERVATION DATA    M", "RINEX VERSION / TYPE"),
            RinexLabelledLine("G    3 C1C L1C S1C", "SYS / # / OBS TYPES"),
            RinexLabelledLine("", "END OF HEADER")};
}

struct HandCase {
    const char* name;
    std::vector<std::string> records;
};

void PrintTo(const HandCase& c, std::ostream* out) { *out << c.name; }

class CompactRinexCasesAgainstRnxcmp : public ::testing::TestWithParam<HandCase> {};

TEST_P(CompactRinexCasesAgainstRnxcmp, Crx2rnxRestoresThem) {
    SKIP_WITHOUT_RNXCMP();
    std::vector<std::string> lines = Header3();
    lines.insert(lines.end(), GetParam().records.begin(), GetParam().records.end());
    ExpectCrx2rnxRestores(RinexJoinedLines(lines));
    ExpectDecoderReadsRnx2crx(RinexJoinedLines(lines));
}

const std::string kFull = "G01" + RinexObsField("20000000.123") + RinexObsField("105000000.456", '1', '7') + RinexObsField("45.250");
const std::string kNext = "G01" + RinexObsField("20000000.323") + RinexObsField("105000001.506", ' ', '7') + RinexObsField("45.500");

INSTANTIATE_TEST_SUITE_P(
    Records, CompactRinexCasesAgainstRnxcmp,
    ::testing::Values(
        // A satellite whose last flags are blank appears, then another epoch follows.
        HandCase{"NewSatelliteWithBlankLastFlags",
                 {"> 2026 12 15 00 00  0.0000000  0  1", "G05" + RinexObsField("21000000.000", ' ', '7') + RinexObsField("1.000"),
                  "> 2026 12 15 00 00  1.0000000  0  2", kFull, "G05" + RinexObsField("21000000.100") + RinexObsField("1.500"),
                  "> 2026 12 15 00 00  2.0000000  0  2", kNext, "G05" + RinexObsField("21000000.200") + RinexObsField("2.000")}},
        // An event between epochs of the same satellites.
        HandCase{"EventBetweenEpochs",
                 {"> 2026 12 15 00 00  0.0000000  0  1", kFull, "> 2026 12 15 00 00  0.5000000  3  1",
                  RinexLabelledLine("NEW SITE", "COMMENT"), "> 2026 12 15 00 00  1.0000000  0  1", kNext}},
        // Cycle-slip records copied as they are, then the epochs go on.
        HandCase{"CycleSlipRecords",
                 {"> 2026 12 15 00 00  0.0000000  0  1", kFull, "> 2026 12 15 00 00  0.0000000  6  1",
                  "G01" + RinexObsField("20000000.000") + RinexObsField("105000000.000", '1'), "> 2026 12 15 00 00  1.0000000  0  1",
                  kNext}},
        // Clock offsets that start, go on and stop, of either sign.
        HandCase{"ClockOffsets",
                 {"> 2026 12 15 00 00  0.0000000  0  1      " + FixedUnits(-12345, 12, 15), kFull,
                  "> 2026 12 15 00 00  1.0000000  0  1      " + FixedUnits(23456, 12, 15), kNext,
                  "> 2026 12 15 00 00  2.0000000  0  1      " + FixedUnits(1234567890123, 12, 15), kFull,
                  "> 2026 12 15 00 00  3.0000000  0  1", kNext}},
        // A blank value that keeps its flags, and a jump a difference should not carry.
        HandCase{"BlankValuesAndJumps",
                 {"> 2026 12 15 00 00  0.0000000  0  1", kFull, "> 2026 12 15 00 00  1.0000000  0  1",
                  "G01" + RinexObsField("", '1', '7') + RinexObsField("5000.000") + RinexObsField("45.500"),
                  "> 2026 12 15 00 00  2.0000000  0  1", kNext}}),
    [](const ::testing::TestParamInfo<HandCase>& info) { return std::string(info.param.name); });

}  // namespace
