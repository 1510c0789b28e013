// Converts the fixture logs by Tessaview's rules and compares every output file byte for byte
// with the copies kept under tests/logtools/data/golden/.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "tests/support/rinex/GlassbrookTestLog.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexGoldenFiles.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

std::string CommittedLog() { return ReadFileBytes(CommittedFixtureLogPath()); }

// An hour of 1 Hz epochs of ten satellites made from the real data.
std::string HourLog() {
    const TempDirectory folder;
    const std::string path = folder.PathOf("hour.log");
    FixtureLogOptions options;
    options.repeatToSeconds = 3600;
    options.intervalSeconds = 1;
    options.maxSatellites = 10;
    std::string error;
    if (!WriteFixtureLogFile(path, options, &error)) throw std::runtime_error(error);
    return ReadFileBytes(path);
}

// Leap seconds, a position, two ephemerides and 1 Hz measurements whose values move each epoch.
std::string BlockLog() {
    std::string log = GlassbrookLeapSecondBlock(14) + GlassbrookPositionBlock(0.6523, -2.1309, 31.5f) +
                      GlassbrookEphemerisBlock(3, 345600, 0x123456) +
                      GlassbrookEphemerisBlock(0, 345606, 0xABCDEF);
    for (uint32_t i = 0; i < 40; ++i) {
        const uint32_t offset = i * 977 + (i % 3) * 128;
        log += i % 7 == 5
                   ? GlassbrookMeasurementBlock(kTestWeek, kTestDayMs + 1000 * i, {3, 9, 17, 32}, offset)
                   : GlassbrookMeasurementBlock(kTestWeek, kTestDayMs + 1000 * i, {3, 9}, offset);
    }
    return log;
}

struct GoldenCase {
    const char* name;
    std::function<std::string()> log;
    std::function<void(RinexJobParams&)> adjust;
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

void Rinex211(RinexJobParams&) {}

void Rinex210DopplerEvery30s(RinexJobParams& params) {
    params.rinex211 = false;
    params.doppler = true;
    params.intervalSet = true;
    params.interval = 30;
}

void EphemerisOnlyWindowAndMarker(RinexJobParams& params) {
    params.ephemerisOnly = true;
    params.doppler = true;
    params.startSet = true;
    params.start = 1316.519;  // week 1316 at 519000 s: ten minutes into the data
    params.endSet = true;
    params.end = 1316.5208;
    params.markerPositionSet = true;
    params.markerLatitude = 354512.25;
    params.markerLongitude = -1201530.5;
    params.markerHeight = 112.75;
    params.useDefaultAntenna = false;
    params.antennaType = "CHOKE RING";
    params.antennaHeight = 1.234;
}

class RinexGoldenOutput : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(RinexGoldenOutput, FilesEqualTheGoldenCopies) {
    const GoldenCase& c = GetParam();
    const TempDirectory dir;
    RinexJobParams params = MakeJob(dir, c.log(), "site");
    c.adjust(params);
    RecordingRinexReporter reporter;
    RinexControl control;
    ASSERT_EQ(ConvertLogToRinex(params, reporter, control), RINEX_RESULT_COMPLETED);
    EXPECT_EQ(CompareWithGolden(dir.Path(), c.name), "");
}

INSTANTIATE_TEST_SUITE_P(
    Logs, RinexGoldenOutput,
    ::testing::Values(GoldenCase{"tessaview_real_211", CommittedLog, Rinex211},
                      GoldenCase{"tessaview_real_210_doppler_30s", CommittedLog, Rinex210DopplerEvery30s},
                      GoldenCase{"tessaview_real_ephemeris_only_window", CommittedLog,
                                 EphemerisOnlyWindowAndMarker},
                      GoldenCase{"tessaview_hour_10sat", HourLog, Rinex211},
                      GoldenCase{"tessaview_block_log", BlockLog, Rinex211},
                      GoldenCase{"tessaview_block_log_210_doppler", BlockLog, Rinex210DopplerEvery30s}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
