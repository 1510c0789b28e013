// Damaged observation files fail at the line of the fault with the reason, never with a crash or
// a silent end (these run under the address sanitizer in CI).

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "logtools/rinex/compact/CompactRinexEncoder.h"
#include "rinexread/RinexObservationReader.h"
#include "tests/logtools/rinex/RinexTextLines.h"
#include "tests/rinexread/ObservationFiles.h"
#include "tests/support/rinex/ObsFileGenerator.h"

namespace {

// One damaged file: its lines and the text its error must begin with.
struct FaultCase {
    const char* name;
    std::vector<std::string> lines;
    const char* error;  // how the reason begins
};

// gtest prints the case name instead of the whole line vector.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

const std::string kVersion2 = RinexLabelledLine("     2.11           OBSERVATION DATA    G", "RINEX VERSION / TYPE");
const std::string kTypes2 = RinexLabelledLine("     2    C1    L1", "# / TYPES OF OBSERV");
const std::string kVersion3 = RinexLabelledLine("     3.05           OBSERVATION DATA    M", "RINEX VERSION / TYPE");
const std::string kTypes3 = RinexLabelledLine("G    2 C1C L1C", "SYS / # / OBS TYPES");
const std::string kEnd = RinexLabelledLine("", "END OF HEADER");
// Two values, matching the C1 and L1 that kTypes2 declares.
const std::string kValues2 = RinexValueField(20000000.125) + RinexValueField(105000000.5);
// The first two header lines of a Compact RINEX file; the cases that use them put the RINEX 3
// header behind them.
const std::string kCompact3 = RinexLabelledLine("3.0                 COMPACT RINEX FORMAT", "CRINEX VERS   / TYPE");
const std::string kCompactProgram = RinexLabelledLine("TEST", "CRINEX PROG / DATE");

class ObservationFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ObservationFaults, FailAtTheLineWithTheReason) {
    const TempDirectory dir;
    const ObservationFileContents read = ReadObservationFile(dir.Write("damaged.obs", JoinedLines(GetParam().lines)));
    // The error must begin with the expected text, line number included.
    EXPECT_EQ(read.error.rfind(GetParam().error, 0), 0u) << read.error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ObservationFaults,
    ::testing::Values(
        FaultCase{"Empty", {}, "line 1: the file is empty"},
        FaultCase{"NotRinex", {"hello", "world"}, "line 1: not a RINEX file"},
        FaultCase{"NavigationFile",
                  {RinexLabelledLine("     2.10           N: GPS NAV DATA", "RINEX VERSION / TYPE"), kEnd},
                  "line 1: not an observation file"},
        FaultCase{"NoEndOfHeader", {kVersion2, kTypes2, RinexLabelledLine("SITE", "MARKER NAME")},
                  "line 4: the header has no END OF HEADER"},
        FaultCase{"TruncatedRinex2Epoch",
                  {kVersion2, kTypes2, kEnd, " 20  1  1  0  0  0.0000000  0  2G01G02", kValues2},
                  "line 6: the file ends inside an epoch"},
        FaultCase{"ShortSatelliteList", {kVersion2, kTypes2, kEnd, " 20  1  1  0  0  0.0000000  0  3G01G02", kValues2},
                  "line 4: satellite list shorter"},
        FaultCase{"BadValue",
                  {kVersion2, kTypes2, kEnd, " 20  1  1  0  0  0.0000000  0  1G01",
                   "    2000x000.125" + RinexValueField(1.0)},
                  "line 5: bad number"},
        FaultCase{"BadEpochTime", {kVersion2, kTypes2, kEnd, " 20 13  1  0  0  0.0000000  0  1G01", kValues2},
                  "line 4: bad epoch time"},
        FaultCase{"BadEpochFlag", {kVersion2, kTypes2, kEnd, " 20  1  1  0  0  0.0000000  9  1G01", kValues2},
                  "line 4: bad epoch flag"},
        FaultCase{"BadSatellite", {kVersion2, kTypes2, kEnd, " 20  1  1  0  0  0.0000000  0  1G/1", kValues2},
                  "line 4: bad satellite"},
        FaultCase{"EventCutShort",
                  {kVersion2, kTypes2, kEnd, "                            4  2", RinexLabelledLine("X", "COMMENT")},
                  "line 6: the file ends inside an event"},
        FaultCase{"Rinex3LineWhereAnEpochBegins",
                  {kVersion3, kTypes3, kEnd, "G01" + RinexValueField(1.0)},
                  "line 4: an epoch line does not begin with '>'"},
        FaultCase{"TruncatedRinex3Epoch",
                  {kVersion3, kTypes3, kEnd, "> 2020 01 01 00 00  0.0000000  0  2", "G01" + RinexValueField(1.0)},
                  "line 6: the file ends inside an epoch"},
        FaultCase{"CompactDifferenceWithoutItsStart",
                  {kCompact3, kCompactProgram, kVersion3, kTypes3, kEnd, "> 2020 01 01 00 00  0.0000000  0  1      G01",
                   "", "12 13"},
                  "line 8: a difference without the start of its arc"},
        FaultCase{"CompactBadValue",
                  {kCompact3, kCompactProgram, kVersion3, kTypes3, kEnd, "> 2020 01 01 00 00  0.0000000  0  1      G01",
                   "", "3&12x4"},
                  "line 8: bad value"},
        FaultCase{"CompactEpochChangesFirst",
                  {kCompact3, kCompactProgram, kVersion3, kTypes3, kEnd, "            1"},
                  "line 6: an epoch line's changes with no epoch line before"},
        FaultCase{"CompactVersionOfAnotherRinex",
                  {RinexLabelledLine("1.0                 COMPACT RINEX FORMAT", "CRINEX VERS   / TYPE"),
                   kCompactProgram, kVersion3, kTypes3, kEnd},
                  "line 3: Compact RINEX version does not go with"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// A gzip cut in the middle: what came before is read, then the cut is named.
TEST(ObservationFaults, CutGzipIsNamedAtItsLine) {
    const TempDirectory dir;
    // The whole real file is gzipped first, then the compressed bytes are cut in half, so the gzip
    // stream itself ends early.
    const std::string whole = ReadFileBytes(WriteGzipped(dir, "whole.gz", ReadFileBytes(std::string(RINEXREAD_DATA_DIR) + "/07590920.05o")));
    const std::string path = dir.Write("cut.gz", whole.substr(0, whole.size() / 2));
    const ObservationFileContents read = ReadObservationFile(path);
    // The cut lies past the header, so Open succeeds and the error comes from a later Next.
    ASSERT_TRUE(read.opened) << read.error;
    EXPECT_FALSE(read.epochs.empty());
    // The epochs before the cut are delivered, and then the truncation is reported with the line
    // where it was found.
    EXPECT_NE(read.error.find("cut short"), std::string::npos) << read.error;
    EXPECT_EQ(read.error.rfind("line ", 0), 0u) << read.error;
}

TEST(ObservationFaults, MissingFileNamesItsPath) {
    const TempDirectory dir;
    const ObservationFileContents read = ReadObservationFile(dir.PathOf("absent.obs"));
    EXPECT_FALSE(read.opened);
    // The failure to open names the missing file's path.
    EXPECT_NE(read.error.find("absent.obs"), std::string::npos) << read.error;
}

}  // namespace

namespace {

// Files cut anywhere: the reader ends cleanly or names a line, and what it gave before the cut is
// the whole file's epochs up to the last one, which the cut may have shortened.
void ExpectCutsReadSafely(const std::string& text, const std::string& name) {
    const TempDirectory dir;
    const ObservationFileContents whole = ReadObservationFile(dir.Write(name, text));
    // The uncut text must read cleanly, as the baseline for every cut.
    ASSERT_EQ(whole.error, "");
    // Cuts at 0, 1009, 2018 and so on below the size; cut 0 is an empty file.
    for (size_t cut = 0; cut < text.size(); cut += 1009) {
        const ObservationFileContents read = ReadObservationFile(dir.Write(name, text.substr(0, cut)));
        // A cut can still end cleanly when it falls between whole epochs; any error must start
        // with a line number.
        if (!read.error.empty()) {
            EXPECT_EQ(read.error.rfind("line ", 0), 0u) << name << " cut at " << cut << ": " << read.error;
        }
        ASSERT_LE(read.epochs.size(), whole.epochs.size()) << name << " cut at " << cut;
        // The last epoch read may be one the cut shortened, so it is left out; every epoch before
        // it must equal the whole file's epoch at the same place.
        if (read.epochs.size() > 1) {
            const std::vector<RinexObservationEpoch> before(read.epochs.begin(), read.epochs.end() - 1);
            const std::vector<RinexObservationEpoch> wholeBefore(whole.epochs.begin(),
                                                                 whole.epochs.begin() + long(before.size()));
            EXPECT_EQ(EpochDifference(wholeBefore, before), "") << name << " cut at " << cut;
        }
    }
}

TEST(ObservationFaults, FilesCutAnywhereReadSafely) {
    const std::string rinex2 = ReadFileBytes(std::string(RINEXREAD_DATA_DIR) + "/07590920.05o");
    ExpectCutsReadSafely(rinex2, "cut.05o");
    // A generated text goes through the same cut checks as the real RINEX 2 file.
    const std::string rinex3 = ObsFileGenerator(ObsFileOptions{true, false, 200, 31}).Text();
    ExpectCutsReadSafely(rinex3, "cut.rnx");
    for (const std::string& text : {rinex2, rinex3}) {
        // Each text is also encoded as Compact RINEX with its own encoder, and the compact form is
        // cut the same way.
        CompactRinexEncoder encoder("TEST", "16-Dec-26 00:00");
        std::string compact;
        ASSERT_TRUE(encoder.Put(text, compact) && encoder.Finish(compact)) << encoder.Error();
        ExpectCutsReadSafely(compact, "cut.crx");
    }
}

}  // namespace
