#include <gtest/gtest.h>

#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/TessaviewRinexPolicy.h"
#include "message/CZephMEAS1B.h"
#include "message/ReceiverMeasurements.h"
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

// Decodes the measurement frame and builds it into the epoch.
void Build(const std::vector<TestSignal>& signals, bool rinex211, RinexEpoch& epoch, uint32_t towMs = 1000,
           uint16_t week = 1600) {
    const std::string frame = MeasFrame(week, towMs, signals);
    GlonassChannelTable channels;
    CZephMEAS1B meas(channels);
    ASSERT_TRUE(meas.Decode(frame.data(), static_cast<int>(frame.size())));
    BuildEpochFromMeas(meas, rinex211, epoch, TessaviewRinexPolicy());
}

TEST(BuildEpochFromMeas, FillsGpsSignalsByMeasurementType) {
    RinexEpoch epoch;
    Build({Signal(5, kMeasGpsL1CA, 21000000, 110000, 3, 44), Signal(5, kMeasGpsL1P, 21000001),
           Signal(5, kMeasGpsL2Code1, 21000002, 85000, 7, 38), Signal(5, kMeasGpsL2Code0, 21000003)},
          true, epoch, 345600000);
    EXPECT_EQ(epoch.week, 1600);
    EXPECT_EQ(epoch.seconds, 345600.0);
    EXPECT_TRUE(epoch.hasObservations);
    ASSERT_EQ(epoch.gps.size(), 1u);
    const SatObservation& sat = epoch.gps.begin()->second;
    EXPECT_EQ(sat.key, (SatelliteKey{5, kRinexGps}));
    using S = SatObservation;
    const struct {
        const char* frequency;
        RinexValue S::*code;  // the code that carries the phase
        double codeValue;
        RinexValue S::*phase;
        double phaseValue;
        RinexValue S::*doppler;
        uint8_t S::*slipCount;
        int slipCountValue;
        uint8_t S::*strength;
        int strengthValue;
        RinexValue S::*otherCode;
        double otherCodeValue;
    } frequencies[] = {
        {"L1", &S::c1, 21000000.0, &S::l1, 110000.0, &S::d1, &S::l1SlipCount, 3, &S::l1Strength,
         7 /* 44 dB-Hz */, &S::p1, 21000001.0},
        {"L2", &S::p2, 21000002.0, &S::l2, 85000.0, &S::d2, &S::l2SlipCount, 7, &S::l2Strength,
         4 /* 38 dB-Hz */, &S::c2, 21000003.0},
    };
    for (const auto& f : frequencies) {
        SCOPED_TRACE(f.frequency);
        EXPECT_TRUE((sat.*f.code).present);
        EXPECT_EQ((sat.*f.code).value, f.codeValue);
        EXPECT_TRUE((sat.*f.phase).present);
        EXPECT_EQ((sat.*f.phase).value, f.phaseValue);
        EXPECT_TRUE((sat.*f.doppler).present);
        EXPECT_EQ(sat.*f.slipCount, f.slipCountValue);
        EXPECT_EQ(sat.*f.strength, f.strengthValue);
        EXPECT_TRUE((sat.*f.otherCode).present);
        EXPECT_EQ((sat.*f.otherCode).value, f.otherCodeValue);
    }
}

TEST(BuildEpochFromMeas, Rinex210LeavesOutC2) {
    RinexEpoch epoch;
    Build({Signal(5, kMeasGpsL1CA, 21000000), Signal(5, kMeasGpsL2Code0, 21000003),
           Signal(7, kMeasGlonassG1Code0, 22000000), Signal(7, kMeasGlonassG2Code0, 22000004, 1234)},
          false, epoch);
    EXPECT_FALSE(epoch.gps.begin()->second.c2.present);
    ASSERT_EQ(epoch.glonass.size(), 1u);
    const SatObservation& glonass = epoch.glonass.begin()->second;
    EXPECT_FALSE(glonass.c2.present);
    EXPECT_TRUE(glonass.l2.present);
    EXPECT_EQ(glonass.l2.value, 1234.0);
}

TEST(BuildEpochFromMeas, FillsGlonassAndSbasWithoutCountingTheEpoch) {
    RinexEpoch epoch;
    Build({Signal(7, kMeasGlonassG1Code0, 22000000, 500), Signal(7, kMeasGlonassG2Code0, 22000004, 400),
           Signal(7, kMeasGlonassG1Code1, 22000001), Signal(7, kMeasGlonassG2Code1, 22000002),
           Signal(120, kMeasGpsL1CA, 38000000, 900)},
          true, epoch);
    EXPECT_FALSE(epoch.hasObservations);
    EXPECT_TRUE(epoch.gps.empty());
    ASSERT_EQ(epoch.glonass.size(), 1u);
    const SatObservation& glonass = epoch.glonass.begin()->second;
    EXPECT_EQ(glonass.key, (SatelliteKey{7, kRinexGlonass}));
    EXPECT_EQ(glonass.c1.value, 22000000.0);
    EXPECT_EQ(glonass.c2.value, 22000004.0);
    EXPECT_TRUE(glonass.c2.present);
    EXPECT_EQ(glonass.p1.value, 22000001.0);
    EXPECT_EQ(glonass.p2.value, 22000002.0);
    ASSERT_EQ(epoch.sbas.size(), 1u);
    EXPECT_EQ(epoch.sbas.begin()->second.key, (SatelliteKey{120, kRinexSbas}));
    EXPECT_EQ(epoch.sbas.begin()->second.l1.value, 900.0);
}

// A signal missing from a message must not be written with the value of an earlier epoch.
TEST(BuildEpochFromMeas, ClearsEveryMarkAtEachMessage) {
    RinexEpoch epoch;
    Build({Signal(5, kMeasGpsL1CA, 21000000, 100, 2), Signal(5, kMeasGpsL1P, 21000001),
           Signal(5, kMeasGpsL2Code1, 21000002, 200), Signal(5, kMeasGpsL2Code0, 21000003)},
          true, epoch, 1000);
    Build({Signal(5, kMeasGpsL1CA, 21000010, 110, 2)}, true, epoch, 2000);
    ASSERT_EQ(epoch.gps.size(), 1u);
    const SatObservation& sat = epoch.gps.begin()->second;
    EXPECT_TRUE(sat.c1.present);
    EXPECT_EQ(sat.c1.value, 21000010.0);
    EXPECT_TRUE(sat.d1.present);
    EXPECT_FALSE(sat.p1.present);
    EXPECT_FALSE(sat.p2.present);
    EXPECT_FALSE(sat.l2.present);
    EXPECT_FALSE(sat.d2.present);
    EXPECT_FALSE(sat.c2.present);
}

TEST(BuildEpochFromMeas, RemovesSatellitesWithoutCodeOrPhase) {
    RinexEpoch epoch;
    Build({Signal(5, kMeasGpsL1CA, 21000000), Signal(9, kMeasGpsL1CA, 23000000)}, true, epoch, 1000);
    // PRN 9 now gives only P1; PRN 12 only L2 with its P2 (kept: it has a phase).
    Build({Signal(5, kMeasGpsL1CA, 21000000), Signal(9, kMeasGpsL1P, 23000001),
           Signal(12, kMeasGpsL2Code1, 24000000, 10)},
          true, epoch, 2000);
    ASSERT_EQ(epoch.gps.size(), 2u);
    EXPECT_EQ(epoch.gps.count({5, kRinexGps}), 1u);
    EXPECT_EQ(epoch.gps.count({9, kRinexGps}), 0u);
    ASSERT_EQ(epoch.gps.count({12, kRinexGps}), 1u);
    EXPECT_FALSE(epoch.gps.at({12, kRinexGps}).c1.present);
}

TEST(BuildEpochFromMeas, InvalidRangesAndSatelliteZeroAreIgnored) {
    RinexEpoch epoch;
    TestSignal invalid = Signal(5, kMeasGpsL1CA, 21000000);
    invalid.valid = false;
    Build({invalid, Signal(0, kMeasGpsL1CA, 22000000)}, true, epoch);
    EXPECT_FALSE(epoch.hasObservations);
    EXPECT_TRUE(epoch.gps.empty());
}

// The records come from the same checked measurements the receiver state keeps: a range no
// satellite can give (beyond 100,000 km) is no observation, so it is neither written nor keeps its
// satellite in the epoch, while a sound one beside it is written.
TEST(BuildEpochFromMeas, RangesNoSatelliteCanGiveAreLeftOut) {
    RinexEpoch epoch;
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
        EXPECT_EQ(epoch.gps.count({9, kRinexGps}), 0u);
        ASSERT_EQ(epoch.gps.count({5, kRinexGps}), 1u);
        EXPECT_EQ(epoch.gps.at({5, kRinexGps}).c1.value, 21000000.0);
    }
}

TEST(BuildEpochFromMeas, TimePastTheWeekEndMovesIntoTheNextWeek) {
    RinexEpoch epoch;
    Build({Signal(5, kMeasGpsL1CA, 21000000)}, true, epoch, 604800500, 1600);
    EXPECT_EQ(epoch.week, 1601);
    EXPECT_DOUBLE_EQ(epoch.seconds, 0.5);
    Build({Signal(5, kMeasGpsL1CA, 21000000)}, true, epoch, 604799999, 1600);
    EXPECT_EQ(epoch.week, 1600);
    EXPECT_DOUBLE_EQ(epoch.seconds, 604799.999);
}

}  // namespace
