// Converts the fixture logs by Obsforge's rules (and the packed all-systems log by Tessaview's)
// and compares every output file byte for byte with the copies kept under
// tests/logtools/data/golden/.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "tests/converter/ObsforgeEngineTestLog.h"
#include "tests/support/rinex/GlassbrookTestLog.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/RinexGoldenFiles.h"

namespace {

// The almanac, a second-position message, the ephemerides and a minute of epochs of the six
// systems in both packed forms.
std::string SixSystemMinute() {
    return GpsAlmanacFrame(kTestWeek, 15) + SecondPositionFrame(kTestWeek, kTestDayMs, kSite) +
           Ephemerides() + SixSystemEpochs(60);
}

std::string CommittedLog() { return ReadFileBytes(CommittedFixtureLogPath()); }

std::string BlockLog() {
    std::string log = GlassbrookLeapSecondBlock(14) + GlassbrookEphemerisBlock(5, 345600, 0x654321);
    for (uint32_t i = 0; i < 20; ++i)
        log += GlassbrookMeasurementBlock(kTestWeek, kTestDayMs + 1000 * i, {5, 12}, i * 4099);
    return log;
}

struct GoldenCase {
    const char* name;
    std::function<std::string()> log;
    bool obsforge;
    std::function<void(RinexJobParams&)> adjust;
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

void AsItIs(RinexJobParams&) {}

void Doppler(RinexJobParams& params) { params.doppler = true; }

void Rinex210(RinexJobParams& params) { params.rinex211 = false; }

void Rinex210Doppler(RinexJobParams& params) {
    params.rinex211 = false;
    params.doppler = true;
}

void Rinex210EphemerisOnly(RinexJobParams& params) {
    params.rinex211 = false;
    params.ephemerisOnly = true;
}

class ObsforgeGoldenOutput : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ObsforgeGoldenOutput, FilesEqualTheGoldenCopies) {
    const GoldenCase& c = GetParam();
    const TempDirectory dir;
    RinexJobParams params =
        c.obsforge ? MakeObsforgeJob(dir, c.log(), "site.dat") : MakeJob(dir, c.log(), "site");
    c.adjust(params);
    RecordingRinexReporter reporter;
    RinexControl control;
    ASSERT_EQ(ConvertLogToRinex(params, reporter, control),
              c.obsforge ? RINEX_RESULT_FILE_DONE : RINEX_RESULT_COMPLETED);
    EXPECT_EQ(CompareWithGolden(dir.Path(), c.name), "");
}

INSTANTIATE_TEST_SUITE_P(
    Logs, ObsforgeGoldenOutput,
    ::testing::Values(GoldenCase{"obsforge_six_systems_doppler", SixSystemMinute, true, Doppler},
                      GoldenCase{"obsforge_six_systems_210_ephemeris_only", SixSystemMinute, true,
                                 Rinex210EphemerisOnly},
                      GoldenCase{"tessaview_six_systems_doppler", SixSystemMinute, false, Doppler},
                      GoldenCase{"obsforge_six_systems_210", SixSystemMinute, true, Rinex210},
                      GoldenCase{"tessaview_six_systems_210", SixSystemMinute, false, Rinex210},
                      GoldenCase{"obsforge_real_211", CommittedLog, true, AsItIs},
                      GoldenCase{"obsforge_real_210_doppler", CommittedLog, true, Rinex210Doppler},
                      GoldenCase{"obsforge_block_log", BlockLog, true, AsItIs},
                      GoldenCase{"obsforge_block_log_210_doppler", BlockLog, true, Rinex210Doppler}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
