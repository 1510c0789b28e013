#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "history/HistoryFromLog.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/EcefToGeodetic.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexTextReader.h"

namespace {

constexpr double kL1WavelengthM = 299792458.0 / 1575.42e6;

HistorySignalKey Gps(int prn, const char* code) {
    HistorySignalKey key;
    key.system = GnssSystem::kGps;
    key.prn = prn;
    key.code = {code[0], code[1], '\0'};
    return key;
}

const RinexTextValue* ValueOf(const RinexTextObsFile& file, const RinexTextSatellite& satellite,
                              const char* type) {
    const int index = file.TypeIndex(type);
    if (index < 0 || size_t(index) >= satellite.values.size() || !satellite.values[size_t(index)].present)
        return nullptr;
    return &satellite.values[size_t(index)];
}

// The real hour of observations as a receiver log, its epochs a second apart so every one keeps
// its own bucket, read back into a history.
class HistoryFromLogTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ReadRinexObsFile(FixtureObservationPath(), obs_, &error)) << error;
        FixtureLogOptions options;
        options.intervalSeconds = 1;
        logPath_ = dir_.PathOf("0759.DAT");
        ASSERT_TRUE(WriteFixtureLogFile(logPath_, options, &error)) << error;
    }

    // The first observation epoch's time: the log's one position comes earlier, with the first
    // ephemeris it sends.
    static HistoryTime Start() {
        int week = 0;
        double seconds = 0;
        CalendarToGpsTime(2005, 4, 2, 0, 0, 0, week, seconds);
        return week * 604800.0 + seconds;
    }

    float ValueAt(const HistorySignalKey& key, SignalQuantity quantity, HistoryTime time) const {
        const auto buckets = history_.SignalSeries(key, quantity, time, time, 1);
        return buckets.size() == 1 && buckets[0].count == 1 ? buckets[0].mean : NAN;
    }

    TempDirectory dir_;
    std::string logPath_;
    RinexTextObsFile obs_;
    ReceiverHistory history_;
};

TEST_F(HistoryFromLogTest, SignalsAndTheirStrengthAreTheFilesEpochByEpoch) {
    std::string error;
    ASSERT_TRUE(HistoryFromLog(logPath_, history_, {}, error)) << error;
    const HistoryTime start = Start();
    ASSERT_TRUE(history_.Last());
    EXPECT_EQ(*history_.Last(), start + double(obs_.epochs.size() - 1));
    EXPECT_TRUE(history_.Signals(*history_.First(), start - 1).empty());

    for (size_t k = 0; k < obs_.epochs.size(); ++k) {
        const HistoryTime t = start + double(k);
        SCOPED_TRACE(testing::Message() << "epoch " << k);
        std::set<HistorySignalKey> expected;
        for (const RinexTextSatellite& satellite : obs_.epochs[k].satellites) {
            const struct {
                const char* code;
                const char* range;
                const char* phase;
            } pairs[] = {{"1C", "C1", "L1"}, {"2W", "P2", "L2"}};
            for (const auto& pair : pairs) {
                const RinexTextValue* range = ValueOf(obs_, satellite, pair.range);
                if (!range) continue;
                const RinexTextValue* phase = ValueOf(obs_, satellite, pair.phase);
                const HistorySignalKey key = Gps(satellite.number, pair.code);
                expected.insert(key);
                EXPECT_EQ(ValueAt(key, SignalQuantity::kCn0DbHz, t),
                          float(FixtureCn0ForStrength(phase ? phase->strength : range->strength)))
                    << satellite.number << " " << pair.code;
            }
        }
        const std::vector<HistorySignalKey> held = history_.Signals(t, t);
        EXPECT_EQ(std::set<HistorySignalKey>(held.begin(), held.end()), expected);
    }
}

// Code minus phase on L1 against the file's own C1 - L1 wavelength: the log carries the phase less
// a whole number of cycles that changes only where its slip counter steps, and the history starts
// each arc at 0, so the file's difference since the arc's first epoch must come back.
TEST_F(HistoryFromLogTest, CodeMinusPhaseFollowsTheFileWithinEachArc) {
    std::string error;
    ASSERT_TRUE(HistoryFromLog(logPath_, history_, {}, error)) << error;
    const HistoryTime start = Start();
    int checked = 0;
    std::set<int> satellites;
    for (const auto& epoch : obs_.epochs)
        for (const auto& satellite : epoch.satellites) satellites.insert(satellite.number);
    for (const int prn : satellites) {
        const HistorySignalKey key = Gps(prn, "1C");
        std::set<HistoryTime> arcBreaks;
        for (const auto& event : history_.SignalEvents(key, start, *history_.Last(), 10000))
            arcBreaks.insert(event.time);
        std::optional<double> arcStart;
        for (size_t k = 0; k < obs_.epochs.size(); ++k) {
            const HistoryTime t = start + double(k);
            const RinexTextSatellite* satellite = nullptr;
            for (const auto& s : obs_.epochs[k].satellites)
                if (s.number == prn) satellite = &s;
            const RinexTextValue* range = satellite ? ValueOf(obs_, *satellite, "C1") : nullptr;
            const RinexTextValue* phase = satellite ? ValueOf(obs_, *satellite, "L1") : nullptr;
            if (!range) {
                arcStart.reset();
                continue;
            }
            // A slip in the file is a slip in the history.
            if (phase && (phase->lossOfLock & 1) != 0 && arcStart) {
                EXPECT_TRUE(arcBreaks.count(t)) << prn << " at epoch " << k;
            }
            if (!phase) continue;
            const double fileValue = range->value - phase->value * kL1WavelengthM;
            if (!arcStart || arcBreaks.count(t)) arcStart = fileValue;
            EXPECT_NEAR(ValueAt(key, SignalQuantity::kCodeMinusPhaseM, t), fileValue - *arcStart, 0.03)
                << prn << " at epoch " << k;
            ++checked;
        }
    }
    EXPECT_GT(checked, 500);
}

TEST_F(HistoryFromLogTest, SatellitesArePlacedFromTheLogsEphemeridesAndPosition) {
    std::string error;
    ASSERT_TRUE(HistoryFromLog(logPath_, history_, {}, error)) << error;
    const HistoryTime start = Start();
    // A satellite is placed once the log has sent an ephemeris of it fit for the time.
    RinexTextNavFile nav;
    ASSERT_TRUE(ReadRinexNavFile(FixtureNavigationPath(), nav, &error)) << error;
    const auto hasEphemeris = [&](int prn, HistoryTime t) {
        return std::any_of(nav.records.begin(), nav.records.end(), [&](const RinexTextNavRecord& record) {
            const double week = record.week * 604800.0;
            return record.prn == prn && week + record.transmissionTime <= t &&
                   std::fabs(week + record.toe - t) <= 4 * 3600;
        });
    };
    int placed = 0;
    for (size_t k = 0; k < obs_.epochs.size(); k += 7) {
        const HistoryTime t = start + double(k);
        std::vector<HistorySatelliteKey> expected;
        for (const auto& satellite : obs_.epochs[k].satellites)
            if (hasEphemeris(satellite.number, t)) expected.push_back({GnssSystem::kGps, satellite.number});
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(history_.Satellites(t, t), expected) << "epoch " << k;
        for (const auto& key : expected) {
            const auto track = history_.SatelliteTrack(key, t, t, 1);
            ASSERT_EQ(track.size(), 1u);
            ++placed;
            // A satellite the receiver tracks is above its horizon.
            EXPECT_GT(track[0].elevationDeg, 0) << key.prn;
            EXPECT_LE(track[0].elevationDeg, 90) << key.prn;
            EXPECT_TRUE(track[0].cn0DbHz) << key.prn;
        }
    }
    EXPECT_GT(placed, 100);
    // The log's one position is the reference east, north and up are measured from.
    const EcefGeodeticPosition place = EcefToGeodetic(obs_.approxX, obs_.approxY, obs_.approxZ);
    ASSERT_TRUE(history_.Reference());
    EXPECT_NEAR(history_.Reference()->latitudeDeg, place.latitude, 1e-6);
    EXPECT_NEAR(history_.Reference()->longitudeDeg, place.longitude, 1e-6);
    EXPECT_NEAR(history_.Reference()->heightM, place.height, 0.01);
}

TEST_F(HistoryFromLogTest, ProgressRunsToTheEndAndAStopEndsTheRead) {
    std::vector<double> progress;
    std::string error;
    ASSERT_TRUE(HistoryFromLog(logPath_, history_, {[&](double f) { progress.push_back(f); }, {}}, error))
        << error;
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0);

    // A long file so the stop lands mid-way: a day of the hour's epochs, repeated.
    FixtureLogOptions options;
    options.repeatToSeconds = 6 * 3600;
    options.intervalSeconds = 1;
    const std::string longLog = dir_.PathOf("long.DAT");
    ASSERT_TRUE(WriteFixtureLogFile(longLog, options, &error)) << error;
    int asked = 0;
    HistoryLogHooks hooks;
    hooks.stopAsked = [&] { return ++asked > 3; };
    error.clear();
    EXPECT_FALSE(HistoryFromLog(longLog, history_, hooks, error));
    EXPECT_EQ(error, "stopped");
    ASSERT_TRUE(history_.Last()) << "what was read before the stop is kept";
    EXPECT_LT(*history_.Last() - *history_.First(), 6 * 3600 - 1);
}

TEST_F(HistoryFromLogTest, FilesThatHoldNoEpochAreRefused) {
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing", dir_.PathOf("none.DAT")},
        {"text", dir_.Write("notes.DAT", "[VERSION]ZX 1.2\r\nnot a log at all\r\n")},
        {"empty", dir_.Write("empty.DAT", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        HistoryEpoch before;
        before.time = 1e9;
        history_.Append(before);
        EXPECT_FALSE(HistoryFromLog(c.path, history_, {}, error));
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_FALSE(history_.Last()) << "the history is cleared for the file";
    }
}

}  // namespace
