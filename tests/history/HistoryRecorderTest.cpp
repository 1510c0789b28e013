#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/HistoryRecorder.h"
#include "history/HistoryTime.h"

namespace {

using namespace ReceiverStateChange;

constexpr GpsTime kEpoch{345'600'000, 2250};
const HistoryTime kTime = HistoryTimeOf(kEpoch);

GpsTime After(int seconds) { return {kEpoch.millisecondsOfWeek + seconds * 1000, kEpoch.week}; }

SignalMeasurement Measured(int prn, int type, const char* code, double cn0) {
    SignalMeasurement signal;
    signal.system = GnssSystem::kGps;
    signal.prn = prn;
    signal.measurementType = type;
    ResolveSignal(signal);
    EXPECT_EQ(signal.SignalCode(), code) << "the table names type " << type << " otherwise";
    signal.cn0DbHz = cn0;
    return signal;
}

SkySatellite Seen(int prn, double azimuth, double elevation, std::optional<bool> used) {
    SkySatellite satellite;
    satellite.system = GnssSystem::kGps;
    satellite.prn = prn;
    satellite.azimuthDeg = azimuth;
    satellite.elevationDeg = elevation;
    satellite.used = used;
    return satellite;
}

HistorySignalKey Key(int prn, const char* code) {
    HistorySignalKey key;
    key.system = GnssSystem::kGps;
    key.prn = prn;
    key.code = {code[0], code[1], '\0'};
    return key;
}

// The model's side: a state filled frame by frame, and the epoch told at the end of its cycle.
class HistoryRecorderTest : public testing::Test {
  protected:
    void Report(std::optional<GpsTime> time, ReceiverStateMask changes) {
        recorder_.OnReceiverEpoch(state_, {changes, time});
    }

    void Measurements(GpsTime time, std::vector<SignalMeasurement> signals) {
        state_.measurements.epoch = time;
        state_.measurements.bySignal = std::move(signals);
    }
    void Sky(GpsTime time, std::vector<SkySatellite> satellites) {
        state_.sky.epoch = time;
        state_.sky.satellites = std::move(satellites);
    }
    void Fix(GpsTime time, double latitude) {
        state_.fix.gpsTime = time;
        state_.fix.dimension = FixDimension::k3D;
        state_.fix.kind = SolutionKind::kDifferential;
        state_.fix.latitudeDeg = latitude;
        state_.fix.longitudeDeg = 10;
        state_.fix.heightEllipsoidM = 100;
        state_.fix.hdop = 0.9;
        state_.fix.satellitesUsed = 7;
        state_.fix.gpsUsedMask = 0b1111111;
    }
    static constexpr ReceiverStateMask kFixFrame =
        kFixTime | kFixPosition | kFixSolution | kFixDops | kFixSatellites;

    float Cn0At(const HistorySignalKey& key, HistoryTime time) const {
        const auto buckets = history_.SignalSeries(key, SignalQuantity::kCn0DbHz, time, time, 1);
        return buckets.size() == 1 ? buckets[0].mean : -1;
    }

    GlonassChannelTable glonass_;
    ReceiverHistory history_;
    HistoryRecorder recorder_{history_, glonass_};
    ReceiverState state_;
};

TEST_F(HistoryRecorderTest, EachToldEpochIsOneHistoryEpoch) {
    Fix(kEpoch, 45);
    Measurements(kEpoch, {Measured(3, 0, "1C", 40), Measured(3, 2, "2W", 33), Measured(8, 0, "1C", 47)});
    Sky(kEpoch, {Seen(3, 120, 35, true), Seen(8, 250, 60, false)});
    Report(kEpoch, kFixFrame | kMeasurements | kSky | kFrameTime);
    ASSERT_TRUE(history_.Last());
    EXPECT_EQ(*history_.Last(), kTime);
    EXPECT_EQ(history_.Signals(kTime, kTime),
              (std::vector<HistorySignalKey>{Key(3, "1C"), Key(3, "2W"), Key(8, "1C")}));
    EXPECT_EQ(Cn0At(Key(3, "2W"), kTime), 33.0f);
    const auto track = history_.SatelliteTrack({GnssSystem::kGps, 8}, kTime, kTime, 1);
    ASSERT_EQ(track.size(), 1u);
    EXPECT_EQ(track[0].azimuthDeg, 250.0f);
    EXPECT_EQ(track[0].elevationDeg, 60.0f);
    EXPECT_EQ(track[0].cn0DbHz, 47.0f);
    // Used as the sky marks them (one), not as the fix's mask (seven).
    const auto used = history_.SatellitesUsedSeries(GnssSystem::kGps, kTime, kTime, 1);
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].mean, 1.0f);
    const auto hdop = history_.FixSeries(FixQuantity::kHdop, kTime, kTime, 1);
    ASSERT_EQ(hdop.size(), 1u);
    EXPECT_NEAR(hdop[0].mean, 0.9, 1e-6);

    // The next epoch brings measurements alone; the held sky is a second old, still the receiver's.
    Measurements(After(1), {Measured(3, 0, "1C", 41)});
    Report(After(1), kMeasurements | kFrameTime);
    EXPECT_EQ(*history_.Last(), kTime + 1);
    EXPECT_EQ(history_.Signals(kTime + 1, kTime + 1), std::vector<HistorySignalKey>{Key(3, "1C")});
    EXPECT_TRUE(history_.Satellites(kTime + 1, kTime + 1).empty());
    // 3 2W and 8 1C were not in the second epoch: their lock was lost there.
    const auto lost = history_.SignalEvents(Key(8, "1C"), kTime, kTime + 1, 10);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].kind, HistorySignalEvent::Kind::kLossOfLock);
    EXPECT_EQ(lost[0].time, kTime + 1);
}

TEST_F(HistoryRecorderTest, TheChannelStatusSkyIsKeptOverTheMeasurements) {
    Sky(kEpoch, {Seen(3, 90, 10, std::nullopt)});
    Measurements(kEpoch, {Measured(3, 0, "1C", 40), Measured(9, 0, "1C", 30)});
    Report(kEpoch, kSky | kMeasurements);
    const std::vector<HistorySatelliteKey> satellites = {{GnssSystem::kGps, 3}};
    EXPECT_EQ(history_.Satellites(kTime, kTime), satellites);
    // The fix's masks count where the sky marks nothing. A fix re-marks the held sky: that sky is
    // the epoch before's and adds nothing to this one.
    Fix(After(1), 45);
    Report(After(1), kFixFrame | kSky);
    const auto used = history_.SatellitesUsedSeries(GnssSystem::kGps, kTime + 1, kTime + 1, 1);
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].mean, 7.0f);
    EXPECT_TRUE(history_.Satellites(kTime + 1, kTime + 1).empty());
}

TEST_F(HistoryRecorderTest, LatePartsAndReportsWithoutATimeAddNothing) {
    Measurements(After(10), {Measured(3, 0, "1C", 40)});
    Report(After(10), kMeasurements);
    Measurements(After(11), {Measured(3, 0, "1C", 41)});
    Report(After(11), kMeasurements);
    // A frame of an epoch already told (one the model had not learned the cycle of) is left out.
    Fix(After(10), 45);
    Report(After(10), kFixFrame);
    // A reply is told as a report of its own, with no time.
    Report(std::nullopt, kReply);
    EXPECT_TRUE(history_.FixSeries(FixQuantity::kHdop, 0, kTime + 100, 1).empty());
    EXPECT_EQ(*history_.Last(), kTime + 11);
    EXPECT_EQ(Cn0At(Key(3, "1C"), kTime + 11), 41.0f);
}

TEST_F(HistoryRecorderTest, ANewInputStartsEveryArcAgain) {
    Measurements(After(10), {Measured(3, 0, "1C", 40)});
    Report(After(10), kMeasurements);
    Measurements(After(11), {Measured(3, 0, "1C", 41)});
    Report(After(11), kMeasurements);
    // An hour back: another file. Once the history is cleared, as its owner does, it fills again.
    history_.Clear();
    Measurements(After(-3600), {Measured(3, 0, "1C", 38)});
    Report(After(-3600), kMeasurements);
    Measurements(After(-3599), {Measured(3, 0, "1C", 39)});
    Report(After(-3599), kMeasurements);
    EXPECT_EQ(*history_.First(), kTime - 3600);
    EXPECT_EQ(Cn0At(Key(3, "1C"), kTime - 3600), 38.0f);
    const auto lock =
        history_.SignalSeries(Key(3, "1C"), SignalQuantity::kLockS, kTime - 3600, kTime - 3599, 2);
    ASSERT_EQ(lock.size(), 2u);
    EXPECT_EQ(lock[0].mean, 0.0f) << "the new input's signals start new arcs";
    EXPECT_EQ(lock[1].mean, 1.0f);
}

TEST_F(HistoryRecorderTest, AFixWithoutAPositionLeavesTheFixOut) {
    state_.fix.gpsTime = kEpoch;
    state_.fix.dimension = FixDimension::kNone;
    state_.fix.hdop = 1.5;
    Measurements(kEpoch, {Measured(3, 0, "1C", 40)});
    Report(kEpoch, kFixTime | kFixDops | kMeasurements);
    EXPECT_TRUE(history_.Last());
    EXPECT_TRUE(history_.FixSeries(FixQuantity::kHdop, kTime, kTime, 1).empty());
    EXPECT_FALSE(history_.Reference());
}

}  // namespace
