/*
 * Tests HistorySignalReader, which turns one frame of receiver measurements into history signals.
 * Each case builds SignalMeasurement values through ResolveSignal, passes them to Read with a time
 * in seconds, and checks the key's signal code, the C/N0, the code-minus-phase and the slip and
 * lock-time fields. The GlonassChannelTable given to the reader supplies a GLONASS slot's
 * frequency channel, so UpdateSlotChannel must run before Read for those wavelengths to hold. The
 * arc cases call Read again and again on one reader, because slips and lock time come from
 * comparing each frame with what the reader kept from earlier ones; Reset drops that.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "history/HistorySignalReader.h"

namespace {

// Resolves the type to a signal code first; the EXPECT_EQ then names a type the table resolves
// differently, so a wrong table shows up apart from a wrong reader. C/N0 is fixed at 41.5 so
// callers can check it arrives unchanged as a float.
SignalMeasurement Measured(GnssSystem system, int prn, int type, const char* code, int slips = 0) {
    SignalMeasurement signal;
    signal.system = system;
    signal.prn = prn;
    signal.measurementType = type;
    ResolveSignal(signal);
    EXPECT_EQ(signal.SignalCode(), code) << "the table names type " << type << " otherwise";
    signal.slipCount = slips;
    signal.cn0DbHz = 41.5;
    return signal;
}

// One signal per case; the expected wavelength is the speed of light over carrierHz, and the name
// field becomes the test's name.
struct WavelengthCase {
    const char* name;
    GnssSystem system;
    int prn;
    int type;
    const char* code;
    double carrierHz;  // the signal's own
};

class HistorySignalReaderWavelengthTest : public testing::TestWithParam<WavelengthCase> {};

// Code minus phase of a signal whose phase is the range less 3.25 m: only the signal's own
// wavelength gives back 3.25 m, a neighbour's is kilometres off.
TEST_P(HistorySignalReaderWavelengthTest, CodeMinusPhaseUsesTheSignalsOwnWavelength) {
    const WavelengthCase& c = GetParam();
    GlonassChannelTable glonass;
    // Slot 3 on channel -4 puts G1 at 1602 - 4 × 0.5625 = 1599.75 MHz and G2 at 1246 - 4 × 0.4375
    // = 1244.25 MHz; a reader using channel 0 instead would miss 3.25 m.
    ASSERT_TRUE(glonass.UpdateSlotChannel(3, -4));
    HistorySignalReader reader(glonass);
    ReceiverMeasurements measurements;
    SignalMeasurement signal = Measured(c.system, c.prn, c.type, c.code);
    const double wavelength = kGnssSpeedOfLight / c.carrierHz;
    signal.pseudorangeM = 22'345'678.125;
    // The phase is built so that range minus phase times this wavelength is exactly 3.25 m; for L1
    // the wavelength is about 0.19 m, so the phase holds about 117 million cycles.
    signal.carrierPhaseCycles = (*signal.pseudorangeM - 3.25) / wavelength;
    measurements.bySignal.push_back(signal);
    const auto signals = reader.Read(measurements, 1000);
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_EQ(std::string(signals[0].key.code.data()), c.code);
    ASSERT_TRUE(signals[0].codeMinusPhaseM);
    EXPECT_NEAR(*signals[0].codeMinusPhaseM, 3.25, 1e-6);
    EXPECT_EQ(signals[0].cn0DbHz, 41.5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, HistorySignalReaderWavelengthTest,
                         testing::Values(WavelengthCase{"GpsL1", GnssSystem::kGps, 5, 0, "1C", 1575.42e6},
                                         WavelengthCase{"GpsL2", GnssSystem::kGps, 5, 2, "2W", 1227.60e6},
                                         WavelengthCase{"GpsL5", GnssSystem::kGps, 5, 4, "5Q", 1176.45e6},
                                         // Decoded with the L2 wavelength, on E5b's own carrier in the state.
                                         WavelengthCase{"GalileoE5b", GnssSystem::kGalileo, 11, 3, "7Q",
                                                        1207.14e6},
                                         WavelengthCase{"SbasL1", GnssSystem::kSbas, 133, 0, "1C", 1575.42e6},
                                         // Slot 3 moved to channel -4 by its almanac.
                                         WavelengthCase{"GlonassG1OfTheSlotsChannel", GnssSystem::kGlonass, 3,
                                                        6, "1C", 1602e6 - 4 * 0.5625e6},
                                         WavelengthCase{"GlonassG2OfTheSlotsChannel", GnssSystem::kGlonass, 3,
                                                        9, "2P", 1246e6 - 4 * 0.4375e6}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first signal has only a pseudorange and the second only a phase, so neither may get
// code-minus-phase; the third resolves to an empty code and is dropped, leaving two.
TEST(HistorySignalReaderTest, NoCodeMinusPhaseWithoutBothRangeAndPhase) {
    GlonassChannelTable glonass;
    HistorySignalReader reader(glonass);
    ReceiverMeasurements measurements;
    measurements.bySignal.push_back(Measured(GnssSystem::kGps, 1, 0, "1C"));
    measurements.bySignal.back().pseudorangeM = 2e7;
    measurements.bySignal.push_back(Measured(GnssSystem::kGps, 2, 0, "1C"));
    measurements.bySignal.back().carrierPhaseCycles = 1e8;
    // A type with no signal of its own is left out: the history keys signals by their code.
    measurements.bySignal.push_back(Measured(GnssSystem::kGps, 3, 77, ""));
    const auto signals = reader.Read(measurements, 5);
    ASSERT_EQ(signals.size(), 2u);
    EXPECT_FALSE(signals[0].codeMinusPhaseM);
    EXPECT_FALSE(signals[1].codeMinusPhaseM);
}

// A signal over epochs 1 s apart: its slip counter, or -1 where it is not tracked.
struct ArcCase {
    const char* name;
    std::vector<int> slipCounts;
    std::vector<bool> slips;       // per tracked epoch
    std::vector<float> lockTimes;  // per tracked epoch
};

class HistorySignalReaderArcTest : public testing::TestWithParam<ArcCase> {};

TEST_P(HistorySignalReaderArcTest, SlipsAndLockTimeFollowTheSlipCounter) {
    const ArcCase& c = GetParam();
    GlonassChannelTable glonass;
    HistorySignalReader reader(glonass);
    std::vector<bool> slips;
    std::vector<float> locks;
    for (size_t i = 0; i < c.slipCounts.size(); ++i) {
        ReceiverMeasurements measurements;
        // PRN 30 is present in every frame, so no frame is empty even when PRN 7 is absent; only
        // PRN 7's results are collected.
        measurements.bySignal.push_back(Measured(GnssSystem::kGps, 30, 0, "1C"));
        if (c.slipCounts[i] >= 0) {
            measurements.bySignal.push_back(Measured(GnssSystem::kGps, 7, 2, "2W", c.slipCounts[i]));
            // The same signal twice in one frame counts once.
            measurements.bySignal.push_back(Measured(GnssSystem::kGps, 7, 2, "2W", c.slipCounts[i] + 5));
        }
        // Times are 100, 101, 102 and so on, so an unbroken arc's lock time grows by one per
        // frame.
        for (const auto& signal : reader.Read(measurements, 100.0 + double(i))) {
            if (signal.key.prn != 7) continue;
            slips.push_back(signal.slip);
            locks.push_back(*signal.lockS);
        }
    }
    EXPECT_EQ(slips, c.slips);
    EXPECT_EQ(locks, c.lockTimes);
}

// In CounterSteps the counter goes 3, 3, 4, 4, 9: each change is a slip, lock time drops to 0
// there and counts up again. In BackWithTheSameCounter the counter is 2 before and after the gap,
// yet lock time restarts at 0: the gap alone starts a new arc.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistorySignalReaderArcTest,
    testing::Values(ArcCase{"Steady", {3, 3, 3, 3}, {false, false, false, false}, {0, 1, 2, 3}},
                    ArcCase{
                        "CounterSteps", {3, 3, 4, 4, 9}, {false, false, true, false, true}, {0, 1, 0, 1, 0}},
                    // Back after a gap: a new arc, with no slip counted (the loss of lock says it).
                    ArcCase{"LostAndBack", {3, 3, -1, 7, 7}, {false, false, false, false}, {0, 1, 0, 1}},
                    ArcCase{"BackWithTheSameCounter", {2, -1, -1, 2}, {false, false}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without Reset the counter going from 1 to 2 would be a slip and lock would be 2 s; after Reset
// the reader has no earlier counter or arc start, so the frame at 12 starts an arc at 0 with no
// slip.
TEST(HistorySignalReaderTest, ResetStartsEveryArcAgain) {
    GlonassChannelTable glonass;
    HistorySignalReader reader(glonass);
    ReceiverMeasurements measurements;
    measurements.bySignal.push_back(Measured(GnssSystem::kGps, 7, 0, "1C", 1));
    reader.Read(measurements, 10);
    reader.Read(measurements, 11);
    reader.Reset();
    measurements.bySignal[0].slipCount = 2;
    const auto signals = reader.Read(measurements, 12);
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_FALSE(signals[0].slip);
    EXPECT_EQ(signals[0].lockS, 0.0f);
}

}  // namespace
