/*
 * Plants known faults into the real fixture files and checks that the full check finds each one
 * and nothing else. The faults are a phase slip on one high satellite, ten removed epochs, a
 * receiver clock jump of whole milliseconds, a sinusoid on one code and a removed satellite. Each
 * case edits the parsed observation file, through ChangeFrom or by erasing epochs or satellites.
 * It writes the file back through CheckWritten and compares the result with a check of the
 * unedited file written the same way, so writing the text affects both sides alike.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "message/BroadcastOrbit.h"
#include "message/GlonassChannelTable.h"
#include "quality/QualityCheck.h"
#include "tests/quality/QualityTestData.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexFixtureLog.h"

namespace {

constexpr double kL1Hz = 1575.42e6;
constexpr double kL2Hz = 1227.60e6;
// One millisecond of light travel, about 299792 m.
constexpr double kMillisecondM = kGnssSpeedOfLight * 1e-3;
// Receiver time tags of the real files wander by a few milliseconds.
constexpr double kTimeTagS = 0.01;

// The files written as RINEX 2.10 and checked with their navigation file, as obsforge --qc does.
QualityReport CheckWritten(const QualityStation& station,
                           const std::string& navPath = FixtureNavigationPath()) {
    const TempDirectory dir;
    const std::string path = dir.Write("planted.05o", Rinex2Text(station.obs));
    QualityReport report;
    std::string error;
    // A failed check throws with its error text, which fails the calling test.
    if (!RunQualityCheck({path, {navPath}, 10}, {}, report, error)) throw std::runtime_error(error);
    return report;
}

QualityStation Rover() { return QualityStation::Read(FixtureObservationPath(), FixtureNavigationPath()); }
QualityStation Base() {
    return QualityStation::Read(FixtureBaseObservationPath(), FixtureBaseNavigationPath());
}

// Epochs in which the satellite is there.
long EpochsWith(const RinexTextObsFile& obs, int prn) {
    // Counts the epochs that list the satellite at all, whatever values it carries.
    return long(std::count_if(obs.epochs.begin(), obs.epochs.end(), [prn](const RinexTextEpoch& epoch) {
        return std::any_of(epoch.satellites.begin(), epoch.satellites.end(),
                           [prn](const RinexTextSatellite& sat) { return sat.number == prn; });
    }));
}

// A satellite of the rover's file that is there in every epoch and stays 20 degrees up, as the
// broadcast orbit (read here apart from the check) places it.
int HighSatellite(const QualityStation& station) {
    const EcefPoint receiver{station.obs.approxX, station.obs.approxY, station.obs.approxZ};
    // Returns the lowest PRN that is listed in every epoch, has a navigation record and is above
    // 20° at every epoch time. Throws if none qualifies.
    for (int prn = 1; prn <= 32; ++prn) {
        if (EpochsWith(station.obs, prn) != long(station.obs.epochs.size())) continue;
        const auto nav = std::find_if(station.nav.records.begin(), station.nav.records.end(),
                                      [prn](const RinexTextNavRecord& r) { return r.prn == prn; });
        if (nav == station.nav.records.end()) continue;
        QualitySky sky;
        FillSky(station, sky);
        bool high = true;
        for (size_t e = 0; e < station.obs.epochs.size() && high; ++e) {
            const std::optional<EcefPoint> position = sky.Position({'G', prn}, station.Time(e));
            high = position && BroadcastOrbit::LookAnglesOf(receiver, *position).elevationDeg > 20;
        }
        if (high) return prn;
    }
    throw std::runtime_error("no satellite stays high all hour");
}

std::string Name(int prn) {
    char name[8];
    // System letter plus a two-digit number, so 7 gives "G07", the form used for satellite names
    // in the report.
    std::snprintf(name, sizeof name, "G%02d", prn);
    return name;
}

TEST(QualityPlantedFaultsTest, CleanFileWrittenAgainChecksAsTheOriginal) {
    const QualityStation station = Rover();
    // Baseline for the round trip: writing the unedited rover file as RINEX 2.10 must not change
    // counts or add slips compared with checking the fixture directly.
    const QualityReport written = CheckWritten(station);
    QualityReport original;
    std::string error;
    ASSERT_TRUE(
        RunQualityCheck({FixtureObservationPath(), {FixtureNavigationPath()}, 10}, {}, original, error));
    for (const char* key : {"G 1C", "G 2W"}) {
        EXPECT_EQ(written.signals.at(key).observations, original.signals.at(key).observations);
        EXPECT_EQ(written.signals.at(key).expected, original.signals.at(key).expected);
    }
    EXPECT_TRUE(written.extra.slips.empty());
}

struct Slip {
    const char* name;
    const char* type;
    double cycles;
    bool base = false;  // the base station's file, not the rover's
};

class QualityPlantedSlipTest : public ::testing::TestWithParam<Slip> {};

// Cycles added to one satellite's phase from an epoch on: one slip found there, none elsewhere.
TEST_P(QualityPlantedSlipTest, FoundAtItsEpochAlone) {
    const bool base = GetParam().base;
    const std::string nav = base ? FixtureBaseNavigationPath() : FixtureNavigationPath();
    QualityStation station = base ? Base() : Rover();
    // The satellite is listed and above 20° in every epoch, so it has phases both before and after
    // epoch 60.
    const int prn = HighSatellite(station);
    constexpr size_t kEpoch = 60;
    // Adds the given cycles to that phase type from epoch 60 to the end; the epochs before stay as
    // they were.
    ChangeFrom(station.obs, kEpoch, prn, GetParam().type,
               [](double phase, double) { return phase + GetParam().cycles; });
    const QualityReport report = CheckWritten(station, nav);
    ASSERT_EQ(report.extra.slips.size(), 1u);
    const QualitySlip& slip = report.extra.slips.front();
    EXPECT_EQ(slip.satellite, Name(prn));
    EXPECT_NEAR(slip.gpsSeconds, station.Time(kEpoch), kTimeTagS);
    // A slip planted on either band is reported against both phases of the satellite, and each
    // band's count rises by one.
    EXPECT_EQ(slip.signals, "1C 2W");
    EXPECT_EQ(report.signals.at("G 1C").slips, 1);
    EXPECT_EQ(report.signals.at("G 2W").slips, 1);
    ASSERT_TRUE(report.signals.at("G 1C").observationsPerSlip);
    // With exactly one slip, observations per slip equals the observation count.
    EXPECT_DOUBLE_EQ(*report.signals.at("G 1C").observationsPerSlip,
                     double(report.signals.at("G 1C").observations));
    // The planted cycles set no loss-of-lock flags, so the flag-based count stays that of the
    // unedited file.
    EXPECT_EQ(report.signals.at("G 1C").lliSlips,
              CheckWritten(base ? Base() : Rover(), nav).signals.at("G 1C").lliSlips);
}

// The cases cover one cycle, several cycles, a negative count and 1000 cycles on L1 or L2, on the
// rover file and on the base file.
INSTANTIATE_TEST_SUITE_P(Phases, QualityPlantedSlipTest,
                         ::testing::Values(Slip{"L1_one_cycle", "L1", 1}, Slip{"L1_seven_cycles", "L1", 7},
                                           Slip{"L2_one_cycle", "L2", 1}, Slip{"L2_minus_three", "L2", -3},
                                           Slip{"L1_big", "L1", 1000},
                                           Slip{"base_L1_one_cycle", "L1", 1, true},
                                           Slip{"base_L2_five_cycles", "L2", 5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Epochs removed: one gap, starting at the first missing epoch and as long as the epochs missing.
TEST(QualityPlantedFaultsTest, GapIsFoundWithItsStartAndLength) {
    QualityStation station = Rover();
    const QualityReport clean = CheckWritten(station);
    const double start = station.Time(40);
    // Removes epochs 40 to 49. That is ten epochs, or 300 s at the 30 s interval, starting at
    // epoch 40's time.
    station.obs.epochs.erase(station.obs.epochs.begin() + 40, station.obs.epochs.begin() + 50);
    const QualityReport report = CheckWritten(station);
    ASSERT_EQ(report.gaps.size(), 1u);
    EXPECT_NEAR(report.gaps[0].first, start, kTimeTagS);
    EXPECT_NEAR(report.gaps[0].second, 300.0, kTimeTagS);
    EXPECT_EQ(report.epochsPresent, 110);
    EXPECT_EQ(report.epochsExpected, 120);
    // The gap leaves the expected count unchanged while the observation count drops.
    EXPECT_EQ(report.signals.at("G 1C").expected, clean.signals.at("G 1C").expected);
    EXPECT_LT(report.signals.at("G 1C").observations, clean.signals.at("G 1C").observations);
    EXPECT_TRUE(report.extra.slips.empty());
    EXPECT_TRUE(report.clockJumps.empty());
}

struct ClockJump {
    const char* name;
    bool phasesToo;
    double milliseconds;
};

class QualityPlantedClockJumpTest : public ::testing::TestWithParam<ClockJump> {};

// Every range (and phase) moved by whole milliseconds of light from an epoch on: a clock jump at
// that epoch, and no slip for it.
TEST_P(QualityPlantedClockJumpTest, FoundAtItsEpoch) {
    QualityStation station = Rover();
    const QualityReport clean = CheckWritten(station);
    constexpr size_t kEpoch = 70;
    // 1 ms gives 299792.458 m on every range.
    const double jump = GetParam().milliseconds * kMillisecondM;
    for (int prn = 1; prn <= 32; ++prn) {
        for (const char* code : {"C1", "P2"})
            ChangeFrom(station.obs, kEpoch, prn, code, [jump](double v, double) { return v + jump; });
        // Without phases only the ranges move. The check must still report one jump and no slip.
        if (!GetParam().phasesToo) continue;
        // The same jump in cycles is metres times frequency over c, so 1 ms adds 1575420 L1 cycles
        // and 1227600 L2 cycles.
        ChangeFrom(station.obs, kEpoch, prn, "L1",
                   [jump](double v, double) { return v + jump * kL1Hz / kGnssSpeedOfLight; });
        ChangeFrom(station.obs, kEpoch, prn, "L2",
                   [jump](double v, double) { return v + jump * kL2Hz / kGnssSpeedOfLight; });
    }
    const QualityReport report = CheckWritten(station);
    ASSERT_EQ(report.clockJumps.size(), 1u);
    EXPECT_NEAR(report.clockJumps[0], station.Time(kEpoch), kTimeTagS);
    EXPECT_TRUE(report.extra.slips.empty());
    EXPECT_TRUE(report.gaps.empty());
    ASSERT_TRUE(report.signals.at("G 1C").multipathRmsM);
    // The jump must not leave its step in the multipath figure; the allowed difference is 5 cm.
    EXPECT_NEAR(*report.signals.at("G 1C").multipathRmsM, *clean.signals.at("G 1C").multipathRmsM, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Kinds, QualityPlantedClockJumpTest,
                         ::testing::Values(ClockJump{"ranges_and_phases", true, 1},
                                           ClockJump{"ranges_only", false, 1},
                                           ClockJump{"back_two_ms", true, -2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Multipath {
    const char* name;
    const char* type;
    // The report key that the planted code type feeds, such as "G 1C" for C1.
    const char* signal;
    double amplitudeM;
};

class QualityPlantedMultipathTest : public ::testing::TestWithParam<Multipath> {};

// A sinusoid on one satellite's code: that satellite's MP RMS grows by the sinusoid's own RMS,
// amplitude / sqrt(2), added in quadrature; the other satellites keep theirs.
TEST_P(QualityPlantedMultipathTest, RaisesThatSatellitesRms) {
    QualityStation station = Rover();
    const QualityReport clean = CheckWritten(station);
    const int prn = HighSatellite(station);
    const double amplitude = GetParam().amplitudeM;
    const double first = station.Time(0);
    // A sinusoid with a 600 s period, counted from the first epoch's time, is added to the chosen
    // code type from epoch 0 on.
    ChangeFrom(station.obs, 0, prn, GetParam().type, [amplitude, first](double range, double seconds) {
        return range + amplitude * std::sin(2 * std::numbers::pi * (seconds - first) / 600.0);
    });
    const QualityReport report = CheckWritten(station);
    const auto& before = clean.signals.at(GetParam().signal).multipathRmsBySatellite;
    const auto& after = report.signals.at(GetParam().signal).multipathRmsBySatellite;
    const double old = before.at(Name(prn)), now = after.at(Name(prn));
    // Taking the old RMS out in quadrature leaves the sinusoid's own RMS. A 1 m amplitude gives
    // about 0.707 m, with up to 0.1 m allowed either way.
    EXPECT_NEAR(std::sqrt(now * now - old * old), amplitude / std::sqrt(2.0), 0.1 * amplitude);
    for (const auto& [satellite, rms] : before) {
        if (satellite != Name(prn)) {
            // Every satellite other than the planted one must keep its RMS to within 1e-6 m.
            EXPECT_NEAR(after.at(satellite), rms, 1e-6) << satellite;
        }
    }
    EXPECT_TRUE(report.extra.slips.empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, QualityPlantedMultipathTest,
                         ::testing::Values(Multipath{"C1_one_metre", "C1", "G 1C", 1.0},
                                           Multipath{"C1_half_metre", "C1", "G 1C", 0.5},
                                           Multipath{"P2_one_metre", "P2", "G 2W", 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A satellite taken out of the file: the orbits still expect it, so completeness drops by its
// epochs' share.
TEST(QualityPlantedFaultsTest, SatelliteRemovedKeepsExpectedAndLowersCompleteness) {
    QualityStation station = Rover();
    const QualityReport clean = CheckWritten(station);
    const int prn = HighSatellite(station);
    const long epochs = EpochsWith(station.obs, prn);
    for (RinexTextEpoch& epoch : station.obs.epochs) {
        // Removes the satellite from every epoch. Since it was listed in all of them, epochs
        // equals the file's epoch count.
        std::erase_if(epoch.satellites, [prn](const RinexTextSatellite& sat) { return sat.number == prn; });
    }
    const QualityReport report = CheckWritten(station);
    for (const char* key : {"G 1C", "G 2W"}) {
        SCOPED_TRACE(key);
        const QualitySignalReport& before = clean.signals.at(key);
        const QualitySignalReport& after = report.signals.at(key);
        EXPECT_EQ(after.expected, before.expected);
        EXPECT_EQ(after.observations, before.observations - epochs);
        ASSERT_TRUE(after.completenessPct && before.completenessPct);
        // Each removed observation was also an expected one, so completeness drops by epochs /
        // expected, in percent.
        EXPECT_NEAR(*before.completenessPct - *after.completenessPct,
                    100.0 * double(epochs) / double(before.expected), 1e-9);
    }
}

}  // namespace
