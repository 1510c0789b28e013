// Converts a log made from a real observation and navigation pair and checks the result against
// the original files, and with rtklib's own readers and solver.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "tests/logtools/fixture/RinexFixtureLog.h"
#include "tests/logtools/fixture/RinexTextReader.h"
#include "tests/logtools/rinex/RecordingRinexReporter.h"
#include "tests/logtools/rinex/RinexTestLog.h"
#include "tests/support/ChildProcess.h"

namespace {

constexpr const char* kInstallHint = " (scripts/install-deps.sh installs rtklib)";
// A value is written with three decimals.
constexpr double kPrintRounding = 0.0005;
constexpr double kSlack = 1e-6;

// ECEF solution by its time text.
using Solutions = std::map<std::string, std::array<double, 3>>;

class RinexRealData : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string logPath = (dir_.Path() / "0759.log").string();
        FILE* log = std::fopen(logPath.c_str(), "wb");
        ASSERT_NE(log, nullptr);
        std::string error;
        const bool written =
            WriteFixtureLog(FixtureObservationPath(), FixtureNavigationPath(), log, {}, &error);
        ASSERT_EQ(std::fclose(log), 0);
        ASSERT_TRUE(written) << error;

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

    // Runs an rtklib tool; a missing tool fails the test with the reason.
    void RunRtklib(const std::vector<std::string>& args) {
        const ChildProcessResult run = RunChildProcess(args, (dir_.Path() / (args[0] + ".out")).string());
        ASSERT_TRUE(run.started) << run.error << kInstallHint;
        ASSERT_EQ(run.exitStatus, 0) << args[0] << " failed";
    }

    Solutions SinglePointSolutions(const std::string& obs, const std::string& nav, const std::string& name) {
        const std::string pos = (dir_.Path() / name).string();
        RunRtklib({"rnx2rtkp", "-p", "0", "-e", "-o", pos, obs, nav});
        Solutions solutions;
        std::ifstream in(pos);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '%') continue;
            std::istringstream fields(line);
            std::string week, tow;
            std::array<double, 3> xyz{};
            if (fields >> week >> tow >> xyz[0] >> xyz[1] >> xyz[2]) solutions[week + " " + tow] = xyz;
        }
        return solutions;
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
    const std::string out = (dir_.Path() / "convbin.obs").string();
    RunRtklib({"convbin", "-r", "rinex", "-o", out, obsPath_});
    RinexTextObsFile converted;
    std::string error;
    ASSERT_TRUE(ReadRinexObsFile(obsPath_, converted, &error)) << error;
    std::ifstream in(out);
    ASSERT_TRUE(in.good()) << "convbin wrote no file";
    std::string line;
    size_t epochs = 0;
    while (std::getline(in, line)) {
        if (line.rfind("> ", 0) == 0) ++epochs;
    }
    EXPECT_EQ(epochs, converted.epochs.size());
    EXPECT_EQ(epochs, 120u);
}

TEST_F(RinexRealData, SinglePointSolutionMatchesTheOriginalPair) {
    const Solutions ours = SinglePointSolutions(obsPath_, navPath_, "ours.pos");
    const Solutions theirs =
        SinglePointSolutions(FixtureObservationPath(), FixtureNavigationPath(), "original.pos");
    std::vector<double> differences;
    for (const auto& [time, xyz] : theirs) {
        const auto match = ours.find(time);
        if (match == ours.end()) continue;
        const double dx = match->second[0] - xyz[0], dy = match->second[1] - xyz[1],
                     dz = match->second[2] - xyz[2];
        differences.push_back(std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    ASSERT_GE(differences.size(), theirs.size() * 9 / 10) << "solutions at too few common epochs";
    ASSERT_FALSE(differences.empty());
    std::nth_element(differences.begin(), differences.begin() + differences.size() / 2, differences.end());
    EXPECT_LE(differences[differences.size() / 2], 0.1);
}

}  // namespace
