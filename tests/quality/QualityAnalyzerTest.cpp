/*
 * Tests of QualityAnalyzer fed epochs one at a time. Each test builds epochs from the rover
 * fixture through EpochOf, alters some of them, and runs them through an analyzer set up over a
 * sky filled from the same station (or an empty sky). It then compares the report from Finish with
 * the report from an untouched or plainly missing run. Every epoch is given to Add before Finish,
 * and the report is read only after Finish.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "quality/QualityAnalyzer.h"
#include "tests/quality/QualityTestData.h"
#include "tests/support/rinex/RinexFixtureLog.h"

namespace {

// Runs a whole epoch list through one analyzer, in the given order and with the file's own
// interval. A new sky is filled for each call, so two runs share no state.
QualityReport Analyze(const QualityStation& station, const std::vector<RinexObservationEpoch>& epochs) {
    QualitySky sky;
    FillSky(station, sky);
    QualityAnalyzer analyzer(sky, 10, station.obs.interval);
    for (const RinexObservationEpoch& epoch : epochs) analyzer.Add(epoch);
    QualityReport report;
    analyzer.Finish(report);
    return report;
}

// Values that are no number (a damaged file or frame) count as values not given, and leave every
// figure a number.
TEST(QualityAnalyzerTest, ValuesThatAreNoNumberCountAsMissing) {
    const QualityStation station = QualityStation::Read(FixtureObservationPath(), FixtureNavigationPath());
    std::vector<RinexObservationEpoch> damaged, missing;
    // One kind of non-finite value per index. The rotating index below hits each damaged field
    // with each kind across the damaged epochs.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (size_t e = 0; e < station.obs.epochs.size(); ++e) {
        RinexObservationEpoch epoch = EpochOf(station.obs, station.obs.epochs[e]);
        RinexObservationEpoch without = epoch;
        // Every seventh epoch from the fourth on (3, 10, 17, ...) is damaged. For e = 3 the
        // pseudorange gets NaN, the phase +inf, the C/N0 -inf and the clock offset NaN; for e = 10
        // each kind shifts along by one.
        if (e % 7 == 3) {
            epoch.signals[0].pseudorangeM = bad[e % 3];
            epoch.signals[1].phaseCycles = bad[(e + 1) % 3];
            epoch.signals[2].cn0DbHz = bad[(e + 2) % 3];
            // The twin keeps the original clock offset, so equal clock jumps below mean a
            // non-finite offset counts the same as the real value.
            epoch.clockOffsetS = bad[e % 3];
            without.signals[0].pseudorangeM.reset();
            without.signals[1].phaseCycles.reset();
            without.signals[2].cn0DbHz.reset();
        }
        damaged.push_back(epoch);
        missing.push_back(without);
    }
    const QualityReport fromDamaged = Analyze(station, damaged);
    const QualityReport fromMissing = Analyze(station, missing);
    // Every signal of the missing run must also exist in the damaged run, with equal counts and an
    // equal, finite multipath RMS.
    for (const auto& [key, signal] : fromMissing.signals) {
        SCOPED_TRACE(key);
        const QualitySignalReport& other = fromDamaged.signals.at(key);
        EXPECT_EQ(other.observations, signal.observations);
        EXPECT_EQ(other.slips, signal.slips);
        ASSERT_TRUE(other.multipathRmsM && signal.multipathRmsM);
        EXPECT_TRUE(std::isfinite(*other.multipathRmsM));
        EXPECT_DOUBLE_EQ(*other.multipathRmsM, *signal.multipathRmsM);
    }
    EXPECT_EQ(fromDamaged.clockJumps, fromMissing.clockJumps);
}

// Epochs out of time order or repeated add nothing; an event epoch carries no observations.
TEST(QualityAnalyzerTest, RepeatedAndEventEpochsAddNothing) {
    const QualityStation station = QualityStation::Read(FixtureObservationPath(), FixtureNavigationPath());
    std::vector<RinexObservationEpoch> plain, noisy;
    for (const RinexTextEpoch& textEpoch : station.obs.epochs) {
        const RinexObservationEpoch epoch = EpochOf(station.obs, textEpoch);
        // Each epoch goes into the noisy list three times: as it is, again with the same time, and
        // as an event copy one second later.
        plain.push_back(epoch);
        noisy.push_back(epoch);
        noisy.push_back(epoch);  // again
        RinexObservationEpoch event = epoch;
        // Flag 4 marks a RINEX event epoch. Its filled signals must not be counted, and its later
        // time must not add an epoch or move a gap.
        event.flag = 4;
        event.gpsSeconds += 1;
        noisy.push_back(event);
    }
    const QualityReport a = Analyze(station, plain), b = Analyze(station, noisy);
    EXPECT_EQ(b.epochsPresent, a.epochsPresent);
    EXPECT_EQ(b.signals.at("G 1C").observations, a.signals.at("G 1C").observations);
    EXPECT_EQ(b.gaps, a.gaps);
}

// A file that gives no interval shows it by its most common step: one odd short step early on
// does not make every later step a gap.
TEST(QualityAnalyzerTest, IntervalIsTheMostCommonStep) {
    const QualityStation station = QualityStation::Read(FixtureObservationPath(), FixtureNavigationPath());
    const auto check = [&](bool oddStep) {
        QualitySky sky;
        FillSky(station, sky);
        // No interval is given, so the analyzer has to find it from the steps between epochs.
        QualityAnalyzer analyzer(sky, 10, std::nullopt);
        for (size_t e = 0; e < station.obs.epochs.size(); ++e) {
            const RinexObservationEpoch epoch = EpochOf(station.obs, station.obs.epochs[e]);
            analyzer.Add(epoch);
            // After epoch 1, an extra epoch 1 s later makes one 1 s step followed by one 29 s
            // step. The 30 s steps still far outnumber them.
            if (oddStep && e == 1) {
                RinexObservationEpoch again = epoch;
                again.gpsSeconds += 1;
                analyzer.Add(again);
            }
        }
        QualityReport report;
        analyzer.Finish(report);
        return report;
    };
    const QualityReport plain = check(false), odd = check(true);
    EXPECT_EQ(odd.intervalS, 30.0);
    EXPECT_TRUE(odd.gaps.empty());
    ASSERT_TRUE(odd.signals.at("G 1C").multipathRmsM && plain.signals.at("G 1C").multipathRmsM);
    // The extra epoch may add a multipath sample, so the RMS may differ slightly and the sample
    // count may only grow.
    EXPECT_NEAR(*odd.signals.at("G 1C").multipathRmsM, *plain.signals.at("G 1C").multipathRmsM, 0.02);
    EXPECT_GE(odd.signals.at("G 1C").multipathEpochs, plain.signals.at("G 1C").multipathEpochs);
}

// A second phase on a band (1W beside 1C) is tested against the other band's phase too: a slip in
// it alone counts for it alone.
TEST(QualityAnalyzerTest, SlipOfAFurtherPhaseCountsForItAlone) {
    const QualityStation station = QualityStation::Read(FixtureObservationPath(), FixtureNavigationPath());
    const auto check = [&](double cycles) {
        QualitySky sky;
        FillSky(station, sky);
        QualityAnalyzer analyzer(sky, 10, station.obs.interval);
        for (size_t e = 0; e < station.obs.epochs.size(); ++e) {
            RinexObservationEpoch epoch = EpochOf(station.obs, station.obs.epochs[e]);
            std::vector<RinexObservedSignal> signals;
            for (const RinexObservedSignal& signal : epoch.signals) {
                signals.push_back(signal);
                // Only band-1 signals get a copy. The copy's code becomes 1W, so each band-1
                // observation appears both as 1C and as 1W.
                if (signal.code[0] != '1') continue;
                RinexObservedSignal further = signal;
                further.code[1] = 'W';
                // From epoch 50 on, only G07's 1W copy is shifted. Its 1C and 2W phases stay as
                // they were.
                if (further.phaseCycles && signal.prn == 7 && e >= 50) *further.phaseCycles += cycles;
                signals.push_back(further);
            }
            epoch.signals = signals;
            analyzer.Add(epoch);
        }
        QualityReport report;
        analyzer.Finish(report);
        return report;
    };
    const QualityReport clean = check(0), slipped = check(3);
    // With no shift, the added copy must not look like a slip to either band.
    for (const char* key : {"G 1C", "G 1W", "G 2W"}) EXPECT_EQ(clean.signals.at(key).slips, 0) << key;
    EXPECT_EQ(slipped.signals.at("G 1W").slips, 1);
    EXPECT_EQ(slipped.signals.at("G 1C").slips, 0);
    EXPECT_EQ(slipped.signals.at("G 2W").slips, 0);
    ASSERT_EQ(slipped.extra.slips.size(), 1u);
    EXPECT_EQ(slipped.extra.slips[0].satellite, "G07");
    // The slip record lists the shifted phase and the other-band phase it was tested against. 2W's
    // own slip count still stays at zero.
    EXPECT_EQ(slipped.extra.slips[0].signals, "1W 2W");
    EXPECT_NEAR(slipped.extra.slips[0].gpsSeconds, station.Time(50), 1e-6);
}

// GLONASS phases are in cycles of the satellite's own carrier: without its frequency channel
// neither multipath nor slips can be worked out, with it they are.
TEST(QualityAnalyzerTest, GlonassNeedsItsFrequencyChannel) {
    const QualityStation station = QualityStation::Read(FixtureObservationPath(), FixtureNavigationPath());
    const auto check = [&](bool channels) {
        QualitySky sky;  // no orbits: every observation counts
        if (channels) {
            // slot % 14 - 7 gives channels from -7 (slots 14, 28) to 6 (slots 13, 27); slot 1
            // gives -6. The signals below use the same formula, so the sky and the planted phases
            // agree.
            for (int slot = 1; slot <= 32; ++slot) sky.SetGlonassChannel(slot, slot % 14 - 7);
        }
        QualityAnalyzer analyzer(sky, 10, station.obs.interval);
        for (const RinexTextEpoch& textEpoch : station.obs.epochs) {
            RinexObservationEpoch epoch = EpochOf(station.obs, textEpoch);
            // The real ranges with the phases in cycles of the slot's own carriers.
            for (RinexObservedSignal& signal : epoch.signals) {
                // The fixture's phases are in GPS carrier cycles. Multiplying by the
                // GLONASS-to-GPS frequency ratio turns them into cycles of the slot's own carrier.
                // For prn 7, channel 0, the L1 ratio is 1602 / 1575.42, about 1.0169.
                const int channel = signal.prn % 14 - 7;
                const double ratio = signal.code[0] == '1' ? (1602e6 + 0.5625e6 * channel) / 1575.42e6
                                                           : (1246e6 + 0.4375e6 * channel) / 1227.6e6;
                if (signal.phaseCycles) *signal.phaseCycles *= ratio;
                signal.system = 'R';
                signal.code[1] = 'P';
            }
            analyzer.Add(epoch);
        }
        QualityReport report;
        analyzer.Finish(report);
        return report;
    };
    const QualityReport without = check(false), with = check(true);
    EXPECT_FALSE(without.signals.at("R 1P").multipathRmsM);
    EXPECT_TRUE(with.signals.at("R 1P").multipathRmsM);
    // The channel only changes what can be worked out from the phases, not how many observations
    // count.
    EXPECT_EQ(with.signals.at("R 1P").observations, without.signals.at("R 1P").observations);
    EXPECT_GT(with.signals.at("R 1P").observations, 800);
    EXPECT_LT(*with.signals.at("R 1P").multipathRmsM, 1.0);
    EXPECT_TRUE(with.extra.slips.empty());
}

}  // namespace
