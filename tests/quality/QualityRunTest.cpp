/*
 * Runs RunQualityCheck end to end on fixture files and compares its report with other routes to
 * the same data. Those routes are the analyzer fed parsed epochs directly, a receiver log against
 * its RINEX conversion, a header stripped of its position, a gzipped copy and a Compact RINEX
 * copy. Check hides the call's out-parameters, and ExpectSameCounts gives one shared yardstick for
 * epoch totals and per-signal counts. A parameterised suite then feeds inputs that must be refused
 * and checks that the error text carries the expected reason.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "logtools/rinex/obsforge/ObsforgeRinexPolicy.h"
#include "quality/QualityCheck.h"
#include "tests/quality/QualityTestData.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexTestLog.h"
#include "tests/support/rinex/RnxcmpTools.h"

namespace {

// Runs with empty hooks and turns a false return into a std::runtime_error carrying the error
// text, which GoogleTest reports as a failure of the calling test, so each test can use the report
// as a plain value.
QualityReport Check(const QualityOptions& options) {
    QualityReport report;
    std::string error;
    if (!RunQualityCheck(options, {}, report, error)) throw std::runtime_error(error);
    return report;
}

// Compares only counted figures: epoch totals and each signal's observations, expected and slips.
// Float figures such as multipath and C/N0 are checked separately with tolerances. The size check
// and the per-key count check catch a missing or extra signal before any at() is reached.
void ExpectSameCounts(const QualityReport& expected, const QualityReport& actual) {
    EXPECT_EQ(actual.epochsPresent, expected.epochsPresent);
    EXPECT_EQ(actual.epochsExpected, expected.epochsExpected);
    ASSERT_EQ(actual.signals.size(), expected.signals.size());
    for (const auto& [key, signal] : expected.signals) {
        // Tags every failure inside the loop with the signal key, so a mismatch names its signal.
        SCOPED_TRACE(key);
        ASSERT_EQ(actual.signals.count(key), 1u);
        EXPECT_EQ(actual.signals.at(key).observations, signal.observations);
        EXPECT_EQ(actual.signals.at(key).expected, signal.expected);
        EXPECT_EQ(actual.signals.at(key).slips, signal.slips);
    }
}

// The file through the RINEX reader gives what its epochs give the engine directly.
TEST(QualityRunTest, RinexFileThroughTheReaderMatchesItsEpochs) {
    const QualityStation station = QualityStation::Read(FixtureObservationPath(), FixtureNavigationPath());
    const QualityReport direct = CheckStation(station);
    // The third option is the elevation mask in degrees, as the refusal cases below show with 95
    // and NaN.
    const QualityReport run = Check({FixtureObservationPath(), {FixtureNavigationPath()}, 10});
    ExpectSameCounts(direct, run);
    // The fixture header has APPROX POSITION XYZ, so the run takes its position from there; the
    // stripped-header test below shows the other source.
    EXPECT_EQ(run.extra.positionSource, "header");
    EXPECT_EQ(run.file, FixtureObservationPath());
    // Both multipath figures are optional, so both are asserted present before being dereferenced.
    ASSERT_TRUE(run.signals.at("G 1C").multipathRmsM && direct.signals.at("G 1C").multipathRmsM);
    EXPECT_NEAR(*run.signals.at("G 1C").multipathRmsM, *direct.signals.at("G 1C").multipathRmsM, 1e-6);
}

// A receiver log brings its own ephemerides and fix, and counts what its RINEX conversion counts.
TEST(QualityRunTest, LogCountsWhatItsRinexConversionCounts) {
    const TempDirectory dir;
    const std::string log = dir.PathOf("rover.log");
    std::string error;
    ASSERT_TRUE(WriteFixtureLogFile(log, {}, &error)) << error;
    // Converts the same log to a RINEX 3.05 observation file through the obsforge program, reading
    // the log via an open file handle.
    const std::string rinex = dir.Write("rover.rnx", Rinex305ObservationFile(
                                                         [&](const TempDirectory& out) {
                                                             RinexJobParams job;
                                                             job.program = ObsforgeRinexProgram();
                                                             job.input = std::fopen(log.c_str(), "rb");
                                                             job.outputDirectory = out.OutputDirectory();
                                                             job.inputTitle = "rover";
                                                             return job;
                                                         },
                                                         false));
    // The log is checked with no navigation files, since its own ephemerides must place the
    // satellites; the RINEX conversion needs the fixture navigation file instead.
    const QualityReport fromLog = Check({log, {}, 10});
    const QualityReport fromRinex = Check({rinex, {FixtureNavigationPath()}, 10});
    for (const auto& [key, signal] : fromRinex.signals) {
        ASSERT_EQ(fromLog.signals.count(key), 1u) << key;
        EXPECT_EQ(fromLog.signals.at(key).lliSlips, signal.lliSlips) << key;
        // Requiring at least one LLI slip per signal keeps the equality above from passing as a
        // trivial 0 == 0.
        EXPECT_GT(signal.lliSlips, 0) << key;
        ASSERT_TRUE(signal.multipathRmsM && fromLog.signals.at(key).multipathRmsM) << key;
        // Tolerances are 5 mm for multipath RMS and 0.01 dB-Hz for mean C/N0.
        EXPECT_NEAR(*fromLog.signals.at(key).multipathRmsM, *signal.multipathRmsM, 0.005) << key;
        ASSERT_TRUE(fromLog.signals.at(key).cn0MeanDbHz) << key;
        EXPECT_NEAR(*fromLog.signals.at(key).cn0MeanDbHz, *signal.cn0MeanDbHz, 0.01) << key;
    }
    EXPECT_EQ(fromLog.extra.positionSource, "log fix");
    ASSERT_GT(fromLog.signals.count("G 1C"), 0u);
    // More than 700 GPS 1C observations shows the log was really decoded, not just accepted.
    EXPECT_GT(fromLog.signals.at("G 1C").observations, 700);
    ExpectSameCounts(fromRinex, fromLog);
}

// Without a position in the header the satellites are placed from a code-only fix, which lands
// within a few tens of metres of the header's.
TEST(QualityRunTest, FileWithoutPositionIsPlacedByACodeFix) {
    const TempDirectory dir;
    std::string text;
    {
        FILE* in = std::fopen(FixtureObservationPath().c_str(), "rb");
        ASSERT_NE(in, nullptr);
        char line[256];
        // Copies the fixture line by line, dropping only lines that contain the position label, so
        // the rewritten file has no header position.
        while (std::fgets(line, sizeof line, in) != nullptr) {
            const std::string s(line);
            if (s.find("APPROX POSITION XYZ") == std::string::npos) text += s;
        }
        std::fclose(in);
    }
    const QualityReport withHeader = Check({FixtureObservationPath(), {FixtureNavigationPath()}, 10});
    const QualityReport withFix = Check({dir.Write("nopos.05o", text), {FixtureNavigationPath()}, 10});
    EXPECT_EQ(withFix.extra.positionSource, "code-only fix");
    ASSERT_TRUE(withFix.extra.positionXyzM && withHeader.extra.positionXyzM);
    const auto& a = *withFix.extra.positionXyzM;
    const auto& b = *withHeader.extra.positionXyzM;
    // Three-argument std::hypot gives the straight-line distance between the two positions, which
    // must be under 50 m.
    EXPECT_LT(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 50.0);
    // Equal counts show that the code-only position moves no satellite across the elevation mask.
    ExpectSameCounts(withHeader, withFix);
}

// A gzipped file is told by its bytes, whatever its name, and checks as the plain one.
TEST(QualityRunTest, GzippedFileChecksAsThePlain) {
    const TempDirectory dir;
    // The gzipped copy is named .obs, not .gz, so the reader can only recognise it by its content.
    const std::string gzipped = dir.PathOf("rover.obs");
    const ChildProcessResult run = RunChildProcess({"gzip", "-c", FixtureObservationPath()}, gzipped);
    ASSERT_TRUE(run.started && run.exitStatus == 0) << run.error;
    const QualityReport plain = Check({FixtureObservationPath(), {FixtureNavigationPath()}, 10});
    const QualityReport fromGzip = Check({gzipped, {FixtureNavigationPath()}, 10});
    ExpectSameCounts(plain, fromGzip);
}

// RNXCMP's rnx2crx makes the Compact RINEX file; it checks as the plain one.
TEST(QualityRunTest, CompactFileChecksAsThePlain) {
    const RnxcmpTools& tools = RnxcmpTools::Get();
    // Skips, rather than fails, when the RNXCMP tools cannot be found or built, and says why.
    if (!tools.Available()) GTEST_SKIP() << tools.Missing() << tools.BuildError();
    const TempDirectory dir;
    std::string compact, error;
    // Compresses text regenerated by Rinex2Text from the parsed fixture, not the fixture file
    // itself.
    ASSERT_TRUE(tools.Compress(
        Rinex2Text(QualityStation::Read(FixtureObservationPath(), FixtureNavigationPath()).obs), compact,
        error))
        << error;
    const QualityReport plain = Check({FixtureObservationPath(), {FixtureNavigationPath()}, 10});
    const QualityReport fromCompact = Check({dir.Write("rover.05d", compact), {FixtureNavigationPath()}, 10});
    ExpectSameCounts(plain, fromCompact);
    ASSERT_TRUE(fromCompact.signals.at("G 2W").multipathRmsM);
    // Rinex2Text writes values with three decimals, so multipath is compared to 1e-3 rather than
    // 1e-6.
    EXPECT_NEAR(*fromCompact.signals.at("G 2W").multipathRmsM, *plain.signals.at("G 2W").multipathRmsM, 1e-3);
}

// One input that must be refused. File is a path or one of the markers "empty" or "text", mask is
// in degrees, stop asks the run to stop, and reason is a substring the error must contain.
struct Refusal {
    const char* name;
    std::string file;
    double mask;
    bool stop;
    const char* reason;  // a part of the error
};

class QualityRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(QualityRefusalTest, FailsWithItsReason) {
    const TempDirectory dir;
    std::string file = GetParam().file;
    // The markers become files created in each case's own temporary directory.
    if (file == "empty") file = dir.Write("empty.log", "");
    if (file == "text") file = dir.Write("notes.txt", "nothing to see here\n");
    QualityRunHooks hooks;
    // The stop hook answers yes at once, so even the valid fixture run must end with the stopped
    // error.
    if (GetParam().stop) hooks.stopAsked = [] { return true; };
    QualityReport report;
    std::string error;
    EXPECT_FALSE(RunQualityCheck({file, {}, GetParam().mask}, hooks, report, error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Each case's name field becomes its test name suffix; mask values 95 and NaN both expect the
// elevation mask error.
INSTANTIATE_TEST_SUITE_P(
    Inputs, QualityRefusalTest,
    ::testing::Values(Refusal{"missing", "/nonexistent/file.05o", 10, false, "cannot read"},
                      Refusal{"empty", "empty", 10, false, "neither"},
                      Refusal{"text", "text", 10, false, "neither"},
                      Refusal{"mask", FixtureObservationPath(), 95, false, "elevation mask"},
                      Refusal{"nan_mask", FixtureObservationPath(), std::nan(""), false, "elevation mask"},
                      Refusal{"stopped", FixtureObservationPath(), 10, true, "stopped"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
