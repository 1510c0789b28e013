// The phases' loss-of-lock memory kept apart from the epochs: what a satellite keeps from frame to
// frame, what makes it forget, and the same rule seen in whole conversions of both log formats.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexPhaseMemory.h"
#include "tests/logtools/rinex/RinexTestEpoch.h"
#include "tests/support/rinex/GlassbrookTestLog.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/Rinex3TextReader.h"
#include "tests/support/rinex/RinexTestLog.h"
#include "tests/support/rinex/RinexTextReader.h"

namespace {

constexpr double kStart = 3000.0;
constexpr double kInterval = 1.0;
const SatelliteKey kG5{5, kRinexGps};
const SatelliteKey kG6{6, kRinexGps};

// A frame at the seconds after kStart with a GPS C/A signal of each PRN.
RinexTestEpoch Frame(double seconds, const std::vector<int>& prns) {
    RinexTestEpoch epoch(kTestWeek, kStart + seconds);
    for (const int prn : prns) epoch.Add(GnssSystem::kGps, prn, kMeasGpsL1CA, 2e7).carrierPhaseCycles = 1e5;
    return epoch;
}

// The first phase's digit at the seconds after kStart with the slip counter.
int L1LossOfLock(RinexPhaseMemory& phases, const SatelliteKey& key, double seconds, uint8_t slips) {
    return phases.LossOfLock(key, 0, true, slips, kStart + seconds, kInterval);
}

TEST(RinexPhaseMemory, FlagsACounterThatMovedSinceTheFrameBefore) {
    RinexPhaseMemory phases;
    phases.Observe(Frame(0, {5, 6}).View());
    EXPECT_EQ(L1LossOfLock(phases, kG5, 0, 4), 0);
    EXPECT_EQ(L1LossOfLock(phases, kG6, 0, 7), 0);
    phases.Observe(Frame(1, {5, 6}).View());
    // G5 slipped; G6 did not, and its memory is its own.
    EXPECT_EQ(L1LossOfLock(phases, kG5, 1, 5), 1);
    EXPECT_EQ(L1LossOfLock(phases, kG6, 1, 7), 0);
    // Each phase of a satellite is remembered apart: the second one was never flagged before.
    EXPECT_EQ(phases.LossOfLock(kG5, 1, true, 5, kStart + 1, kInterval), 0);
    phases.Observe(Frame(2, {5, 6}).View());
    EXPECT_EQ(phases.LossOfLock(kG5, 1, true, 6, kStart + 2, kInterval), 1);
}

// A satellite one frame lacks starts afresh when it is back, though the writer never saw that
// frame; one whose signal came without a range (no observation) likewise.
TEST(RinexPhaseMemory, ASatelliteAFrameLacksForgets) {
    struct Case {
        const char* what;
        bool g5InMiddleFrame;
        bool g5WithoutRange;
        int expected;
    };
    const Case cases[] = {
        {"in every frame", true, false, 1},
        {"missing from the middle frame", false, false, 0},
        {"without a range in the middle frame", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RinexPhaseMemory phases;
        phases.Observe(Frame(0, {5, 6}).View());
        EXPECT_EQ(phases.LossOfLock(kG5, 0, true, 1, kStart, 2.0), 0);
        RinexTestEpoch middle = Frame(1, c.g5InMiddleFrame ? std::vector<int>{5, 6} : std::vector<int>{6});
        if (c.g5WithoutRange) middle.Add(GnssSystem::kGps, 5, kMeasGpsL1CA, 2e7).pseudorangeM.reset();
        phases.Observe(middle.View());
        phases.Observe(Frame(2, {5, 6}).View());
        // Written at 0 s and 2 s, a 2 s interval: the counter moved.
        EXPECT_EQ(phases.LossOfLock(kG5, 0, true, 2, kStart + 2, 2.0), c.expected);
    }
}

TEST(RinexPhaseMemory, ForgetAllStartsEverySatelliteAfresh) {
    RinexPhaseMemory phases;
    phases.Observe(Frame(0, {5, 6}).View());
    EXPECT_EQ(L1LossOfLock(phases, kG5, 0, 1), 0);
    EXPECT_EQ(L1LossOfLock(phases, kG6, 0, 1), 0);
    phases.ForgetAll();
    phases.Observe(Frame(1, {5, 6}).View());
    // Afresh, one interval on: no phase last written, so no counter moved since.
    EXPECT_EQ(L1LossOfLock(phases, kG5, 1, 2), 0);
    EXPECT_EQ(L1LossOfLock(phases, kG6, 1, 0), 0);
    phases.Observe(Frame(2, {5, 6}).View());
    EXPECT_EQ(L1LossOfLock(phases, kG5, 2, 3), 1);
}

// A signal of a test log with its slip counter.
TestSignal GpsCa(uint8_t prn, uint8_t slip) {
    TestSignal signal;
    signal.prn = prn;
    signal.pseudorange = 20000000 + 1000u * prn;
    signal.slip = slip;
    return signal;
}

// Whole conversions, in RINEX 2.11 and 3.05.
class PhaseMemoryConversion : public ::testing::TestWithParam<bool> {};

// A framed log at 1 Hz into a 2 s job: the frame at 1 s is written by none. G4 is missing from it,
// G5 is not; both counters move by 2 s. G5's move is flagged, G4's is not: the frame the filter
// rejects made G4 forget.
TEST_P(PhaseMemoryConversion, AFrameNoFileTakesStillMakesAMissingSatelliteForget) {
    const bool rinex305 = GetParam();
    std::string log = GpsAlmanacFrame(kTestWeek, 15);
    log += MeasFrame(kTestWeek, kTestDayMs, {GpsCa(4, 0), GpsCa(5, 0)});
    log += MeasFrame(kTestWeek, kTestDayMs + 1000, {GpsCa(5, 0)});
    log += MeasFrame(kTestWeek, kTestDayMs + 2000, {GpsCa(4, 1), GpsCa(5, 1)});
    TempDirectory dir;
    RinexJobParams params = MakeJob(dir, log);
    params.intervalSet = true;
    params.interval = 2;
    params.style.rinex305 = rinex305;
    RecordingRinexReporter reporter;
    RinexControl control;
    ASSERT_EQ(ConvertLogToRinex(params, reporter, control), RINEX_RESULT_COMPLETED);

    std::vector<int> g4;
    std::vector<int> g5;
    if (rinex305) {
        Rinex3ObsFile file;
        for (const std::string& name : dir.FileNames()) {
            const std::string text = ReadFileBytes(dir.Path() / name);
            if (text.rfind("     3.05           OBSERVATION DATA", 0) != 0) continue;
            std::string error;
            ASSERT_TRUE(ReadRinex3ObsText(text, file, &error)) << error;
        }
        for (const Rinex3Epoch& epoch : file.epochs) {
            g4.push_back(epoch.satellites.at("G04").at("L1C").lossOfLock);
            g5.push_back(epoch.satellites.at("G05").at("L1C").lossOfLock);
        }
    } else {
        RinexTextObsFile file;
        std::string error;
        ASSERT_TRUE(ReadRinexObsFile((dir.Path() / "site0360.10O").string(), file, &error)) << error;
        const int l1 = file.TypeIndex("L1");
        ASSERT_GE(l1, 0);
        for (const RinexTextEpoch& epoch : file.epochs) {
            ASSERT_EQ(epoch.satellites.size(), 2u);
            g4.push_back(epoch.satellites[0].values[size_t(l1)].lossOfLock);
            g5.push_back(epoch.satellites[1].values[size_t(l1)].lossOfLock);
        }
    }
    EXPECT_EQ(g4, (std::vector<int>{0, 0}));
    EXPECT_EQ(g5, (std::vector<int>{0, 1}));
}

// A block log remembers no phase from one block to the next: counters that move every second are
// never flagged.
TEST_P(PhaseMemoryConversion, BlockLogStartsEveryBlockAfresh) {
    const bool rinex305 = GetParam();
    std::string log = GlassbrookLeapSecondBlock(15);
    for (uint32_t i = 0; i < 4; ++i) {
        log += GlassbrookDualFrequencyBlock(kTestWeek, kTestDayMs + 1000u * i, {3, 9}, uint8_t(i));
    }
    TempDirectory dir;
    RinexJobParams params = MakeJob(dir, log);
    params.style.rinex305 = rinex305;
    RecordingRinexReporter reporter;
    RinexControl control;
    ASSERT_EQ(ConvertLogToRinex(params, reporter, control), RINEX_RESULT_COMPLETED);

    int phases = 0;
    int flagged = 0;
    if (rinex305) {
        Rinex3ObsFile file;
        for (const std::string& name : dir.FileNames()) {
            const std::string text = ReadFileBytes(dir.Path() / name);
            if (text.rfind("     3.05           OBSERVATION DATA", 0) != 0) continue;
            std::string error;
            ASSERT_TRUE(ReadRinex3ObsText(text, file, &error)) << error;
        }
        ASSERT_EQ(file.epochs.size(), 4u);
        for (const Rinex3Epoch& epoch : file.epochs) {
            for (const auto& [satellite, values] : epoch.satellites) {
                for (const auto& [type, value] : values) {
                    if (type[0] != 'L') continue;
                    ++phases;
                    flagged += value.lossOfLock & 1;
                }
            }
        }
    } else {
        RinexTextObsFile file;
        std::string error;
        ASSERT_TRUE(ReadRinexObsFile((dir.Path() / "site0360.10O").string(), file, &error)) << error;
        ASSERT_EQ(file.epochs.size(), 4u);
        for (const char* type : {"L1", "L2"}) {
            const int column = file.TypeIndex(type);
            ASSERT_GE(column, 0) << type;
            for (const RinexTextEpoch& epoch : file.epochs) {
                for (const RinexTextSatellite& sat : epoch.satellites) {
                    ASSERT_TRUE(sat.values[size_t(column)].present);
                    ++phases;
                    flagged += sat.values[size_t(column)].lossOfLock;
                }
            }
        }
    }
    // Both satellites' L1 and L2 in all four epochs.
    EXPECT_EQ(phases, 16);
    EXPECT_EQ(flagged, 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, PhaseMemoryConversion, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Rinex305") : std::string("Rinex211");
                         });

}  // namespace
