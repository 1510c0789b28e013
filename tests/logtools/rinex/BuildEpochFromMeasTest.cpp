#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexEpochView.h"
#include "logtools/rinex/RinexSatelliteListing.h"
#include "logtools/rinex/TessaviewRinexPolicy.h"
#include "message/CZephMEAS1B.h"
#include "message/GnssSignalTable.h"
#include "message/ReceiverMeasurements.h"
#include "tests/logtools/rinex/RinexTestEpoch.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

TestSignal Signal(uint8_t prn, uint8_t type, uint32_t range, int32_t phase = 0, uint8_t slip = 0,
                  uint8_t cn0 = 45) {
    TestSignal s;
    s.prn = prn;
    s.measType = type;
    s.pseudorange = range;
    s.phase = phase;
    s.slip = slip;
    s.cn0 = cn0;
    return s;
}

// A frame's measurements and the writers' view of them.
struct Epoch {
    ReceiverMeasurements measurements;
    RinexEpochView view;
};

// Decodes the measurement frame and builds it into the epoch.
void Build(const std::vector<TestSignal>& signals, bool rinex211, Epoch& epoch, uint32_t towMs = 1000,
           uint16_t week = 1600) {
    const std::string frame = MeasFrame(week, towMs, signals);
    GlonassChannelTable channels;
    CZephMEAS1B meas(channels);
    ASSERT_TRUE(meas.Decode(frame.data(), static_cast<int>(frame.size())));
    BuildEpochFromMeas(meas, epoch.measurements, rinex211, epoch.view, TessaviewRinexPolicy());
}

TEST(BuildEpochFromMeas, FillsGpsSignalsByMeasurementType) {
    Epoch epoch;
    Build({Signal(5, kMeasGpsL1CA, 21000000, 110000, 3, 44), Signal(5, kMeasGpsL1P, 21000001),
           Signal(5, kMeasGpsL2Code1, 21000002, 85000, 7, 38), Signal(5, kMeasGpsL2Code0, 21000003)},
          true, epoch, 345600000);
    EXPECT_EQ(epoch.view.week, 1600);
    EXPECT_EQ(epoch.view.seconds, 345600.0);
    EXPECT_TRUE(epoch.view.hasObservations);
    ASSERT_EQ(epoch.view.satellites.size(), 1u);
    const RinexSatelliteView& sat = epoch.view.satellites.begin()->second;
    EXPECT_EQ(sat.key, (SatelliteKey{5, kRinexGps}));
    const struct {
        const char* frequency;
        int code;  // the code that carries the phase
        double codeValue;
        int phase;
        double phaseValue;
        int doppler;
        int slipCountValue;
        int strengthValue;
        int otherCode;
        double otherCodeValue;
    } frequencies[] = {
        {"L1", kObsC1, 21000000.0, kObsL1, 110000.0, kObsD1, 3, 7 /* 44 dB-Hz */, kObsP1, 21000001.0},
        {"L2", kObsP2, 21000002.0, kObsL2, 85000.0, kObsD2, 7, 4 /* 38 dB-Hz */, kObsC2, 21000003.0},
    };
    for (const auto& f : frequencies) {
        SCOPED_TRACE(f.frequency);
        EXPECT_EQ(sat.Value(f.code), f.codeValue);
        EXPECT_EQ(sat.Value(f.phase), f.phaseValue);
        EXPECT_TRUE(sat.Value(f.doppler).has_value());
        // The phase's slip counter and strength are those of the measurement that gave it.
        ASSERT_NE(sat.byType[f.phase], nullptr);
        EXPECT_EQ(sat.byType[f.doppler], sat.byType[f.phase]);
        EXPECT_EQ(sat.byType[f.phase]->slipCount, f.slipCountValue);
        EXPECT_EQ(StrengthOf(sat, f.phase), f.strengthValue);
        EXPECT_EQ(sat.Value(f.otherCode), f.otherCodeValue);
    }
}

// RINEX 3 signals by slot: each measurement under its row's code in its satellite's system, and
// one whose row names another signal than its type (as a decoder may resolve it) under that row's.
TEST(BuildEpochFromMeas, FilesEachSignalUnderTheCodeOfItsRow) {
    RinexTestEpoch epoch(1600, 1.0);
    epoch.Add(GnssSystem::kGps, 5, kMeasGpsL1CA, 21000000.0);
    epoch.Add(GnssSystem::kGps, 5, kMeasGpsL2Code1, 21000002.0);
    epoch.Add(GnssSystem::kGps, 7, kMeasGpsL1CA, 22000000.0).signal =
        GnssSignalOf(kRinexConstGps, kMeasGpsL2Code1);
    epoch.Add(GnssSystem::kGlonass, 3, kMeasGlonassG1Code0, 19000000.0);
    epoch.Add(GnssSystem::kGlonass, 3, kMeasGlonassG2Code1, 19000001.0);
    const RinexEpochView& view = epoch.View();
    const struct {
        SatelliteKey key;
        const char* code;
        size_t measurement;
    } cases[] = {
        {{5, kRinexGps}, "1C", 0},     {{5, kRinexGps}, "2W", 1},     {{7, kRinexGps}, "2W", 2},
        {{3, kRinexGlonass}, "1C", 3}, {{3, kRinexGlonass}, "2P", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, RinexSystemLetter(c.key.system)) + std::to_string(c.key.number) + c.code);
        ASSERT_EQ(view.satellites.count(c.key), 1u);
        const RinexSatelliteView& sat = view.satellites.at(c.key);
        const int slot = GnssSignalSlot(c.key.system, c.code);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(sat.bySlot[slot], &epoch.measurements.bySignal[c.measurement]);
    }
    const auto signals = [&view](SatelliteKey key) {
        const RinexSatelliteView& sat = view.satellites.at(key);
        return std::count_if(std::begin(sat.bySlot), std::end(sat.bySlot),
                             [](const auto* m) { return m != nullptr; });
    };
    EXPECT_EQ(signals({5, kRinexGps}), 2);
    EXPECT_EQ(signals({7, kRinexGps}), 1);
    EXPECT_EQ(signals({3, kRinexGlonass}), 2);
}

TEST(BuildEpochFromMeas, Rinex210LeavesOutC2) {
    Epoch epoch;
    Build({Signal(5, kMeasGpsL1CA, 21000000), Signal(5, kMeasGpsL2Code0, 21000003),
           Signal(7, kMeasGlonassG1Code0, 22000000), Signal(7, kMeasGlonassG2Code0, 22000004, 1234)},
          false, epoch);
    const auto& satellites = epoch.view.satellites;
    ASSERT_EQ(satellites.count({5, kRinexGps}), 1u);
    EXPECT_FALSE(satellites.at({5, kRinexGps}).Value(kObsC2));
    ASSERT_EQ(satellites.count({7, kRinexGlonass}), 1u);
    const RinexSatelliteView& glonass = satellites.at({7, kRinexGlonass});
    EXPECT_FALSE(glonass.Value(kObsC2));
    EXPECT_EQ(glonass.Value(kObsL2), 1234.0);
}

TEST(BuildEpochFromMeas, FillsGlonassAndSbasWithoutCountingTheEpoch) {
    Epoch epoch;
    Build({Signal(7, kMeasGlonassG1Code0, 22000000, 500), Signal(7, kMeasGlonassG2Code0, 22000004, 400),
           Signal(7, kMeasGlonassG1Code1, 22000001), Signal(7, kMeasGlonassG2Code1, 22000002),
           Signal(120, kMeasGpsL1CA, 38000000, 900)},
          true, epoch);
    EXPECT_FALSE(epoch.view.hasObservations);
    // GLONASS, then SBAS: list order, and no GPS satellite.
    ASSERT_EQ(epoch.view.satellites.size(), 2u);
    const RinexSatelliteView& glonass = epoch.view.satellites.begin()->second;
    EXPECT_EQ(glonass.key, (SatelliteKey{7, kRinexGlonass}));
    EXPECT_EQ(glonass.Value(kObsC1), 22000000.0);
    EXPECT_EQ(glonass.Value(kObsC2), 22000004.0);
    EXPECT_EQ(glonass.Value(kObsP1), 22000001.0);
    EXPECT_EQ(glonass.Value(kObsP2), 22000002.0);
    const RinexSatelliteView& sbas = std::next(epoch.view.satellites.begin())->second;
    EXPECT_EQ(sbas.key, (SatelliteKey{120, kRinexSbas}));
    EXPECT_EQ(sbas.Value(kObsL1), 900.0);
}

// A signal missing from a message must not be written with the value of an earlier epoch.
TEST(BuildEpochFromMeas, ClearsEveryMarkAtEachMessage) {
    Epoch epoch;
    Build({Signal(5, kMeasGpsL1CA, 21000000, 100, 2), Signal(5, kMeasGpsL1P, 21000001),
           Signal(5, kMeasGpsL2Code1, 21000002, 200), Signal(5, kMeasGpsL2Code0, 21000003)},
          true, epoch, 1000);
    Build({Signal(5, kMeasGpsL1CA, 21000010, 110, 2)}, true, epoch, 2000);
    ASSERT_EQ(epoch.view.satellites.size(), 1u);
    const RinexSatelliteView& sat = epoch.view.satellites.begin()->second;
    EXPECT_EQ(sat.Value(kObsC1), 21000010.0);
    EXPECT_EQ(sat.Value(kObsL1), 110.0);
    EXPECT_TRUE(sat.Value(kObsD1));
    for (const int type : {kObsP1, kObsP2, kObsL2, kObsD2, kObsC2}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(sat.Value(type));
    }
}

TEST(BuildEpochFromMeas, RemovesSatellitesWithoutCodeOrPhase) {
    Epoch epoch;
    Build({Signal(5, kMeasGpsL1CA, 21000000), Signal(9, kMeasGpsL1CA, 23000000)}, true, epoch, 1000);
    // PRN 9 now gives only P1; PRN 12 only L2 with its P2 (kept: it has a phase).
    Build({Signal(5, kMeasGpsL1CA, 21000000), Signal(9, kMeasGpsL1P, 23000001),
           Signal(12, kMeasGpsL2Code1, 24000000, 10)},
          true, epoch, 2000);
    const auto& satellites = epoch.view.satellites;
    ASSERT_EQ(satellites.size(), 2u);
    EXPECT_EQ(satellites.count({5, kRinexGps}), 1u);
    EXPECT_EQ(satellites.count({9, kRinexGps}), 0u);
    ASSERT_EQ(satellites.count({12, kRinexGps}), 1u);
    EXPECT_FALSE(satellites.at({12, kRinexGps}).Value(kObsC1));
}

TEST(BuildEpochFromMeas, InvalidRangesAndSatelliteZeroAreIgnored) {
    Epoch epoch;
    TestSignal invalid = Signal(5, kMeasGpsL1CA, 21000000);
    invalid.valid = false;
    Build({invalid, Signal(0, kMeasGpsL1CA, 22000000)}, true, epoch);
    EXPECT_EQ(epoch.measurements.bySignal.size(), 2u);
    EXPECT_FALSE(epoch.view.hasObservations);
    EXPECT_TRUE(epoch.view.satellites.empty());
}

// The records come from the same checked measurements the receiver state keeps: a range no
// satellite can give (beyond 100,000 km) is no observation, so it is neither written nor keeps its
// satellite in the epoch, while a sound one beside it is written.
TEST(BuildEpochFromMeas, RangesNoSatelliteCanGiveAreLeftOut) {
    RinexEpochView epoch;
    ReceiverMeasurements measurements;
    const std::string frame = MeasFrame(
        1600, 1000, {Signal(5, kMeasGpsL1CA, 21000000, 110000), Signal(9, kMeasGpsL1CA, 200000000, 5000)});
    GlonassChannelTable channels;
    CZephMEAS1B meas(channels);
    ASSERT_TRUE(meas.Decode(frame.data(), static_cast<int>(frame.size())));
    for (const bool allSignals : {false, true}) {
        SCOPED_TRACE(allSignals ? "with every signal" : "RINEX 2 types");
        BuildEpochFromMeas(meas, measurements, true, epoch, TessaviewRinexPolicy(), allSignals);
        ASSERT_EQ(measurements.bySignal.size(), 2u);
        EXPECT_FALSE(measurements.bySignal[1].pseudorangeM);
        EXPECT_EQ(epoch.satellites.count({9, kRinexGps}), 0u);
        ASSERT_EQ(epoch.satellites.count({5, kRinexGps}), 1u);
        EXPECT_EQ(epoch.satellites.at({5, kRinexGps}).Value(kObsC1), 21000000.0);
    }
}

TEST(BuildEpochFromMeas, TimePastTheWeekEndMovesIntoTheNextWeek) {
    Epoch epoch;
    Build({Signal(5, kMeasGpsL1CA, 21000000)}, true, epoch, 604800500, 1600);
    EXPECT_EQ(epoch.view.week, 1601);
    EXPECT_DOUBLE_EQ(epoch.view.seconds, 0.5);
    Build({Signal(5, kMeasGpsL1CA, 21000000)}, true, epoch, 604799999, 1600);
    EXPECT_EQ(epoch.view.week, 1600);
    EXPECT_DOUBLE_EQ(epoch.view.seconds, 604799.999);
}

}  // namespace

namespace {

// A view as the places of the measurements it names (-1: none): what a fill gives, whatever
// storage the measurements are in.
std::vector<std::string> Filing(const RinexEpochView& view, const ReceiverMeasurements& measurements) {
    const auto place = [&](const SignalMeasurement* named) {
        return named == nullptr ? std::string("-") : std::to_string(named - measurements.bySignal.data());
    };
    std::vector<std::string> lines{std::to_string(view.week) + " " + std::to_string(view.seconds) +
                                   (view.hasObservations ? " observed" : " unobserved")};
    for (const auto& [key, sat] : view.satellites) {
        std::string line = std::to_string(key.system) + ":" + std::to_string(key.number) + " types";
        for (const SignalMeasurement* named : sat.byType) line += " " + place(named);
        line += " slots";
        for (const SignalMeasurement* named : sat.bySlot) line += " " + place(named);
        lines.push_back(line);
    }
    return lines;
}

SignalMeasurement Measured(GnssSystem system, int prn, int type, double range, bool phase = true) {
    SignalMeasurement m;
    m.system = system;
    m.prn = prn;
    m.measurementType = type;
    ResolveSignal(m);
    m.pseudorangeM = range;
    if (phase) m.carrierPhaseCycles = range / 0.19;
    m.dopplerHz = -120.5;
    m.cn0DbHz = 44;
    return m;
}

}  // namespace

// Frames laid out as the one before keep their view; any change of what the fill reads files them
// again: each frame's view in a view and measurements reused frame after frame is the one a fresh
// view of a copy of its measurements gets.
TEST(BuildEpochFromMeas, AViewKeptForFramesAlikeIsTheOneFiledAfresh) {
    Epoch epoch;
    ASSERT_NO_FATAL_FAILURE(Build({Signal(5, kMeasGpsL1CA, 21000000)}, false, epoch, 345600000));
    GlonassChannelTable channels;
    CZephMEAS1B meas(channels);
    const std::string frame = MeasFrame(1600, 345600000, {Signal(5, kMeasGpsL1CA, 21000000)});
    ASSERT_TRUE(meas.Decode(frame.data(), int(frame.size())));

    ReceiverMeasurements& measurements = epoch.measurements;
    measurements.bySignal = {
        Measured(GnssSystem::kGps, 5, kMeasGpsL1CA, 21e6),      Measured(GnssSystem::kGps, 5, kMeasGpsL2Code1, 21e6),
        Measured(GnssSystem::kGps, 7, kMeasGpsL1CA, 22e6),      Measured(GnssSystem::kGlonass, 3, kMeasGlonassG2Code0, 19e6),
        Measured(GnssSystem::kSbas, 120, kMeasGpsL1CA, 36e6),
    };
    bool rinex211 = false;
    bool allSignals = false;
    const struct {
        const char* change;
        std::function<void()> apply;
    } steps[] = {
        {"the first frame", [] {}},
        {"values only", [&] { measurements.bySignal[2].pseudorangeM = 22.5e6; }},
        {"a range gone", [&] { measurements.bySignal[2].pseudorangeM.reset(); }},
        {"the range back", [&] { measurements.bySignal[2].pseudorangeM = 22e6; }},
        // RINEX 2.10 lists GLONASS's second frequency without its code by its phase alone.
        {"a phase gone", [&] { measurements.bySignal[3].carrierPhaseCycles.reset(); }},
        {"RINEX 2.11", [&] { rinex211 = true; }},
        {"every signal", [&] { allSignals = true; }},
        {"another satellite", [&] { measurements.bySignal[2].prn = 9; }},
        {"another type", [&] { measurements.bySignal[1] = Measured(GnssSystem::kGps, 5, kMeasGpsL2Code0, 21e6); }},
        {"another system", [&] { measurements.bySignal[4] = Measured(GnssSystem::kQzss, 2, 28, 37e6); }},
        {"a signal fewer", [&] { measurements.bySignal.pop_back(); }},
        {"moved storage", [&] {
             std::vector<SignalMeasurement> moved(measurements.bySignal);
             moved.reserve(moved.size() * 4);
             measurements.bySignal.swap(moved);
         }},
        {"observed by the receiver", [&] { measurements.observed = true; }},
        {"a signal more", [&] { measurements.bySignal.push_back(Measured(GnssSystem::kGps, 30, kMeasGpsL1CA, 25e6)); }},
        {"RINEX 2.10 again", [&] { rinex211 = false; allSignals = false; }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        BuildEpochFromMeasSignals(meas, measurements, rinex211, epoch.view, TessaviewRinexPolicy(), allSignals);
        Epoch fresh;
        fresh.measurements = measurements;
        BuildEpochFromMeasSignals(meas, fresh.measurements, rinex211, fresh.view, TessaviewRinexPolicy(), allSignals);
        EXPECT_EQ(Filing(epoch.view, measurements), Filing(fresh.view, fresh.measurements));
        EXPECT_FALSE(fresh.view.satellites.empty());
    }
}
