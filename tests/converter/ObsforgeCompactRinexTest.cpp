// Obsforge's Compact RINEX against RNXCMP's tools: the .crx of a six-system log (Galileo and
// BeiDou satellites appearing and dropping out as the measurement forms alternate) and of the
// real log by Obsforge's decoders restores through crx2rnx to the plain 3.05 file, and our test
// decoder restores rnx2crx's compact text of that file.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/converter/ObsforgeEngineTestLog.h"
#include "tests/support/rinex/RinexGoldenFiles.h"
#include "tests/support/rinex/RnxcmpTools.h"

namespace {

struct ObsforgeLogCase {
    const char* name;
    std::function<std::string()> log;
};

void PrintTo(const ObsforgeLogCase& c, std::ostream* out) { *out << c.name; }

class ObsforgeCompactRinex : public ::testing::TestWithParam<ObsforgeLogCase> {};

TEST_P(ObsforgeCompactRinex, RnxcmpAndOurDecoderEachRestoreTheOthersText) {
    SKIP_WITHOUT_RNXCMP();
    const std::string log = GetParam().log();
    EXPECT_EQ(RnxcmpDisagreementOfConversions(
                  [&log](const TempDirectory& dir) { return MakeObsforgeJob(dir, log, "site"); }),
              "");
}

INSTANTIATE_TEST_SUITE_P(
    Logs, ObsforgeCompactRinex,
    ::testing::Values(ObsforgeLogCase{"SixSystems",
                                      [] {
                                          return GpsAlmanacFrame(kTestWeek, 15) +
                                                 SecondPositionFrame(kTestWeek, kTestDayMs, kSite) +
                                                 Ephemerides() + SixSystemEpochs(120);
                                      }},
                      ObsforgeLogCase{"RealLog", [] { return ReadFileBytes(CommittedFixtureLogPath()); }}),
    [](const ::testing::TestParamInfo<ObsforgeLogCase>& info) { return std::string(info.param.name); });

}  // namespace
