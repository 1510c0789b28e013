// Our Compact RINEX against RNXCMP's tools, which every archive uses: what our encoder writes
// must come back through crx2rnx, and what rnx2crx writes must come back through our test
// decoder. Generated files carry satellites that appear and drop out, blank values, events,
// cycle-slip records and clock offsets; hand-made ones each case on its own.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "logtools/rinex/compact/CompactRinexEncoder.h"
#include "tests/logtools/rinex/RinexTextLines.h"
#include "tests/support/rinex/CompactRinexDecoder.h"
#include "tests/support/rinex/ObsFileGenerator.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexGoldenFiles.h"
#include "tests/support/rinex/RinexTestLog.h"
#include "tests/support/rinex/RnxcmpTools.h"

namespace {

std::string Encoded(const std::string& rinex) {
    CompactRinexEncoder encoder("RINEX Version 3.9.1", "15-Dec-26 23:35");
    std::string compact;
    EXPECT_TRUE(encoder.Put(rinex, compact) && encoder.Finish(compact)) << encoder.Error();
    return compact;
}

class CompactRinexAgainstRnxcmp : public ::testing::TestWithParam<ObsFileOptions> {};

TEST_P(CompactRinexAgainstRnxcmp, EachRestoresWhatTheOtherWrites) {
    SKIP_WITHOUT_RNXCMP();
    const std::string rinex = ObsFileGenerator(GetParam()).Text();
    EXPECT_EQ(RnxcmpDisagreement(rinex, Encoded(rinex)), "");
}

INSTANTIATE_TEST_SUITE_P(Files, CompactRinexAgainstRnxcmp,
                         ::testing::Values(ObsFileOptions{true, false, 1500, 11},
                                           ObsFileOptions{true, true, 1500, 12},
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

TEST_P(CompactRinexCasesAgainstRnxcmp, EachRestoresWhatTheOtherWrites) {
    SKIP_WITHOUT_RNXCMP();
    std::vector<std::string> lines = Header3();
    lines.insert(lines.end(), GetParam().records.begin(), GetParam().records.end());
    const std::string rinex = RinexJoinedLines(lines);
    EXPECT_EQ(RnxcmpDisagreement(rinex, Encoded(rinex)), "");
}

const std::string kFull = "G01" + RinexObsField("20000000.123") + RinexObsField("105000000.456", '1', '7') +
                          RinexObsField("45.250");
const std::string kNext = "G01" + RinexObsField("20000000.323") + RinexObsField("105000001.506", ' ', '7') +
                          RinexObsField("45.500");

INSTANTIATE_TEST_SUITE_P(
    Records, CompactRinexCasesAgainstRnxcmp,
    ::testing::Values(
        // A satellite whose last flags are blank appears, then another epoch follows.
        HandCase{"NewSatelliteWithBlankLastFlags",
                 {"> 2026 12 15 00 00  0.0000000  0  1",
                  "G05" + RinexObsField("21000000.000", ' ', '7') + RinexObsField("1.000"),
                  "> 2026 12 15 00 00  1.0000000  0  2", kFull,
                  "G05" + RinexObsField("21000000.100") + RinexObsField("1.500"),
                  "> 2026 12 15 00 00  2.0000000  0  2", kNext,
                  "G05" + RinexObsField("21000000.200") + RinexObsField("2.000")}},
        // An event between epochs of the same satellites.
        HandCase{"EventBetweenEpochs",
                 {"> 2026 12 15 00 00  0.0000000  0  1", kFull, "> 2026 12 15 00 00  0.5000000  3  1",
                  RinexLabelledLine("NEW SITE", "COMMENT"), "> 2026 12 15 00 00  1.0000000  0  1", kNext}},
        // Cycle-slip records copied as they are, then the epochs go on.
        HandCase{"CycleSlipRecords",
                 {"> 2026 12 15 00 00  0.0000000  0  1", kFull, "> 2026 12 15 00 00  0.0000000  6  1",
                  "G01" + RinexObsField("20000000.000") + RinexObsField("105000000.000", '1'),
                  "> 2026 12 15 00 00  1.0000000  0  1", kNext}},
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

// A satellite listed twice in one epoch: rnx2crx refuses the file, and so does our encoder rather
// than write what crx2rnx cannot restore from there on. The same file without the second listing
// passes both.
TEST(CompactRinexAgainstRnxcmpTools, ASatelliteTwiceInOneEpochIsRefusedAsRnx2crxRefusesIt) {
    SKIP_WITHOUT_RNXCMP();
    const std::string kOther = "G01" + RinexObsField("20000001.000") +
                               RinexObsField("105000005.000", ' ', '7') + RinexObsField("44.000");
    const struct {
        const char* name;
        std::vector<std::string> lines;
    } kCases[] = {
        {"RINEX 3",
         {RinexLabelledLine("     3.05           OBSERVATION DATA    M", "RINEX VERSION / TYPE"),
          RinexLabelledLine("G    3 C1C L1C S1C", "SYS / # / OBS TYPES"),
          RinexLabelledLine("", "END OF HEADER"), "> 2026 12 15 00 00  0.0000000  0  1", kFull,
          "> 2026 12 15 00 00  1.0000000  0  2", kNext, kOther, "> 2026 12 15 00 00  2.0000000  0  1",
          kFull}},
        {"RINEX 2",
         {RinexLabelledLine("     2.11           OBSERVATION DATA    G (GPS)", "RINEX VERSION / TYPE"),
          RinexLabelledLine("     2    C1    L1", "# / TYPES OF OBSERV"),
          RinexLabelledLine("", "END OF HEADER"), " 26 12 15  0  0  0.0000000  0  1G01",
          RinexObsField("20000000.123") + RinexObsField("105000000.456"),
          " 26 12 15  0  0  1.0000000  0  2G01G01",
          RinexObsField("20000000.223") + RinexObsField("105000001.456"),
          RinexObsField("20000001.000") + RinexObsField("105000005.000"),
          " 26 12 15  0  0  2.0000000  0  1G01",
          RinexObsField("20000000.423") + RinexObsField("105000002.656")}},
    };
    for (const auto& c : kCases) {
        const std::string rinex = RinexJoinedLines(c.lines);
        std::string compact, error;
        EXPECT_FALSE(RnxcmpTools::Get().Compress(rinex, compact, error)) << c.name << ": rnx2crx took it";
        CompactRinexEncoder encoder("RINEX Version 3.9.1", "15-Dec-26 23:35");
        std::string ours;
        EXPECT_FALSE(encoder.Put(rinex, ours) && encoder.Finish(ours)) << c.name;
        EXPECT_NE(encoder.Error().find("G01 listed twice in one epoch"), std::string::npos)
            << c.name << ": " << encoder.Error();

        // Without the second listing: a sound file both take.
        std::vector<std::string> single = c.lines;
        single.erase(single.begin() + 7);
        std::string& epoch = single[5];
        epoch.replace(epoch.find("  2"), 3, "  1");
        if (epoch[0] == ' ') epoch.resize(epoch.size() - 3);
        EXPECT_EQ(RnxcmpDisagreement(RinexJoinedLines(single), Encoded(RinexJoinedLines(single))), "")
            << c.name;
    }
}

struct LogCase {
    const char* name;
    std::function<std::string()> log;
};

void PrintTo(const LogCase& c, std::ostream* out) { *out << c.name; }

// An hour of 1 Hz epochs made from the real data, every satellite of each epoch.
std::string HourAtOneHertz() {
    const TempDirectory folder;
    FixtureLogOptions options;
    options.repeatToSeconds = 3600;
    options.intervalSeconds = 1;
    std::string error;
    if (!WriteFixtureLogFile(folder.PathOf("hour.log"), options, &error)) throw std::runtime_error(error);
    return ReadFileBytes(folder.PathOf("hour.log"));
}

class ConversionsAgainstRnxcmp : public ::testing::TestWithParam<LogCase> {};

TEST_P(ConversionsAgainstRnxcmp, EachRestoresWhatTheOtherWrites) {
    SKIP_WITHOUT_RNXCMP();
    const std::string log = GetParam().log();
    EXPECT_EQ(RnxcmpDisagreementOfConversions(
                  [&log](const TempDirectory& dir) { return MakeJob(dir, log, "site"); }),
              "");
}

INSTANTIATE_TEST_SUITE_P(
    Logs, ConversionsAgainstRnxcmp,
    ::testing::Values(LogCase{"RealLog", [] { return ReadFileBytes(CommittedFixtureLogPath()); }},
                      LogCase{"HourAtOneHertz", HourAtOneHertz}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

}  // namespace
