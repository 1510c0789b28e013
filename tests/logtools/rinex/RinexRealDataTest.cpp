// Converts a log made from a real observation and navigation pair and checks the result against
// the original files, and with rtklib's own readers and solver.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexTestLog.h"
#include "tests/support/rinex/RinexTextReader.h"
#include "tests/support/rinex/RtklibChecks.h"

namespace {

// A value is written with three decimals.
constexpr double kPrintRounding = 0.0005;
constexpr double kSlack = 1e-6;

class RinexRealData : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string logPath = (dir_.Path() / "0759.log").string();
        std::string error;
        ASSERT_TRUE(WriteFixtureLogFile(logPath, {}, &error)) << error;

        RinexJobParams params;
        params.input = std::fopen(logPath.c_str(), "rb");
        ASSERT_NE(params.input, nullptr);
        params.outputDirectory = dir_.OutputDirectory();
        params.inputTitle = "0759";
        params.markerName = "0759";
        params.rinex211 = true;
        RecordingRinexReporter reporter;
        RinexControl control;
        ASSERT_EQ(ConvertLogToRinex(params, reporter, control), RINEX_RESULT_COMPLETED);
        obsPath_ = (dir_.Path() / "07590920.05O").string();
        navPath_ = (dir_.Path() / "07590920.05N").string();
    }

    TempDirectory dir_;
    std::string obsPath_;
    std::string navPath_;
};

const RinexTextSatellite* FindSatellite(const RinexTextEpoch& epoch, char system, int number) {
    for (const RinexTextSatellite& sat : epoch.satellites) {
        if (sat.system == system && sat.number == number) return &sat;
    }
    return nullptr;
}

bool IsPhase(const std::string& type) { return type[0] == 'L'; }

// Distance of x from the nearest whole number.
double FromWhole(double x) { return std::fabs(x - std::round(x)); }

TEST_F(RinexRealData, EveryObservationComesBackWithinTheLogResolution) {
    RinexTextObsFile original, converted;
    std::string error;
    ASSERT_TRUE(ReadRinexObsFile(FixtureObservationPath(), original, &error)) << error;
    ASSERT_TRUE(ReadRinexObsFile(obsPath_, converted, &error)) << error;
    ASSERT_EQ(converted.version, 2.11);
    ASSERT_EQ(converted.epochs.size(), original.epochs.size());

    // Whole-cycle offset of each phase, kept while the phase is written on consecutive epochs
    // and its loss-of-lock bit stays clear.
    std::map<std::string, double> offsets;
    int compared = 0;
    for (size_t e = 0; e < original.epochs.size(); ++e) {
        const RinexTextEpoch& want = original.epochs[e];
        const RinexTextEpoch& got = converted.epochs[e];
        ASSERT_EQ(got.week, want.week) << "epoch " << e;
        ASSERT_NEAR(got.seconds, want.seconds, 1e-6) << "epoch " << e;
        std::map<std::string, double> seen;
        for (const RinexTextSatellite& sat : want.satellites) {
            const int c1 = original.TypeIndex("C1");
            // A satellite reaches the log with its C/A code only.
            if (c1 < 0 || !sat.values[c1].present) continue;
            const RinexTextSatellite* ours = FindSatellite(got, sat.system, sat.number);
            ASSERT_NE(ours, nullptr) << "epoch " << e << " " << sat.system << sat.number;
            for (size_t t = 0; t < original.types.size(); ++t) {
                const std::string& type = original.types[t];
                const RinexTextValue& value = sat.values[t];
                const int index = converted.TypeIndex(type);
                ASSERT_GE(index, 0) << type;
                const RinexTextValue& ourValue = ours->values[index];
                if (!value.present) continue;
                const std::string key = sat.system + std::to_string(sat.number) + " " + type;
                const std::string where = "epoch " + std::to_string(e) + " " + key;
                ASSERT_TRUE(ourValue.present) << where;
                ++compared;
                if (!IsPhase(type)) {
                    EXPECT_NEAR(ourValue.value, value.value,
                                kFixtureRangeResolution / 2 + kPrintRounding + kSlack)
                        << where;
                    continue;
                }
                const double offset = value.value - ourValue.value;
                EXPECT_LE(FromWhole(offset), kFixturePhaseResolution / 2 + kPrintRounding + kSlack) << where;
                if (value.strength != 0) {
                    EXPECT_EQ(ourValue.strength, value.strength) << where;
                }
                const auto previous = offsets.find(key);
                if (previous != offsets.end() && (ourValue.lossOfLock & 1) == 0) {
                    EXPECT_EQ(std::round(offset), std::round(previous->second))
                        << where << ": cycles moved unflagged";
                }
                seen[key] = offset;
            }
        }
        offsets = seen;
    }
    EXPECT_GT(compared, 1000);
}

TEST_F(RinexRealData, ConvbinReadsEveryEpoch) {
    RinexTextObsFile converted;
    std::string error;
    ASSERT_TRUE(ReadRinexObsFile(obsPath_, converted, &error)) << error;
    size_t epochs = 0;
    ASSERT_TRUE(CountConvbinEpochs(obsPath_, dir_.Path().string(), epochs, &error)) << error;
    EXPECT_EQ(epochs, converted.epochs.size());
    EXPECT_EQ(epochs, 120u);
}

TEST_F(RinexRealData, SinglePointSolutionMatchesTheOriginalPair) {
    std::string error;
    EXPECT_TRUE(SinglePointSolutionsAgree(obsPath_, navPath_, FixtureObservationPath(),
                                          FixtureNavigationPath(), dir_.Path().string(), 0.1, &error))
        << error;
}

}  // namespace
