// What the base sends when: nothing before a base position, station messages with the first
// epoch and every interval after, ephemerides when new and again every interval.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/BaseMessageScheduler.h"
#include "model/EphemerisFromFrame.h"
#include "ntrip/Rtcm3StationPosition.h"
#include "tests/base/FiveSystemSeries.h"
#include "tests/support/FakeClock.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

std::vector<int> Numbers(const std::vector<std::string>& frames) {
    std::vector<int> numbers;
    for (const std::string& frame : frames)
        numbers.push_back((uint8_t(frame[3]) << 4) | (uint8_t(frame[4]) >> 4));
    return numbers;
}

class BaseMessageSchedulerTest : public ::testing::Test {
  protected:
    BaseMessageSchedulerTest() : scheduler_(clock_, Settings()) {
        state_.fix.leapSeconds = kSeriesLeapSeconds;
        state_.measurements = FiveSystemSeries(1)[0];
    }
    static BaseMessageSettings Settings() {
        BaseMessageSettings settings;
        settings.msm = MsmKind::kMsm4;
        settings.stationId = 7;
        settings.stationInterval = std::chrono::seconds(10);
        settings.ephemerisInterval = std::chrono::seconds(30);
        return settings;
    }
    std::vector<int> Epoch() {
        const auto numbers = Numbers(scheduler_.OnMeasurements(state_, glonass_));
        clock_.Advance(std::chrono::seconds(1));
        return numbers;
    }
    ReceiverEphemerides GpsEphemeris(uint8_t prn, uint32_t towMs) {
        const std::string frame = GpsEphemerisFrame(uint16_t(kSeriesWeek), towMs, prn);
        CZephEPHEM1B ephemeris;
        EXPECT_TRUE(ephemeris.Decode(frame.data(), int(frame.size())));
        ReceiverEphemerides ephemerides;
        EXPECT_TRUE(TakeEphemeris(ephemeris, ephemerides));
        return ephemerides;
    }

    FakeClock clock_;
    GlonassChannelTable glonass_;
    BaseMessageScheduler scheduler_;
    ReceiverState state_;
};

const std::vector<int> kMsms = {1074, 1084, 1094, 1114, 1124};

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(BaseMessageSchedulerTest, SendsNothingUntilABasePositionIsSet) {
    EXPECT_TRUE(Epoch().empty());
    EXPECT_TRUE(scheduler_.OnEphemerides(GpsEphemeris(3, 0), glonass_).empty());
    scheduler_.SetBasePosition(BasePosition::FromGeodetic({47.0, 8.0, 500.0}, 0.5));
    EXPECT_EQ(Epoch(), Join({1006, 1033, 1230, 1019}, kMsms));
    scheduler_.SetBasePosition(std::nullopt);
    EXPECT_TRUE(Epoch().empty());
}

TEST_F(BaseMessageSchedulerTest, RepeatsTheStationMessagesEveryInterval) {
    scheduler_.SetBasePosition(BasePosition::FromGeodetic({47.0, 8.0, 500.0}, 0.5));
    EXPECT_EQ(Epoch(), Join({1006, 1033, 1230}, kMsms));
    for (int second = 1; second < 10; ++second) EXPECT_EQ(Epoch(), kMsms) << second;
    EXPECT_EQ(Epoch(), Join({1006, 1033, 1230}, kMsms));
}

TEST_F(BaseMessageSchedulerTest, SendsANewEphemerisAtOnceAndAgainEveryInterval) {
    scheduler_.SetBasePosition(BasePosition::FromGeodetic({47.0, 8.0, 500.0}, 0.5));
    Epoch();
    EXPECT_EQ(Numbers(scheduler_.OnEphemerides(GpsEphemeris(3, 0), glonass_)), std::vector<int>{1019});
    EXPECT_TRUE(scheduler_.OnEphemerides(GpsEphemeris(3, 0), glonass_).empty()) << "the same one again";
    for (int second = 1; second < 30; ++second) {
        const std::vector<int> numbers = Epoch();
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 1019), 0) << second;
    }
    const std::vector<int> numbers = Epoch();
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 1019), 1);
}

// The typed point is the mark: 1006 carries the antenna reference point, the mark raised by the
// antenna height along the ellipsoid's normal (same latitude and longitude, the height added), and
// the height apart.
TEST_F(BaseMessageSchedulerTest, Gives1006TheMarkRaisedByTheAntennaHeightAndTheHeight) {
    const struct {
        GeodeticPosition mark;
        double antennaHeight;
    } kCases[] = {
        {{-33.8679, 151.2073, 58.0}, 1.8},
        {{46.947456, 7.440462, 603.25}, 6.5},
        {{89.5, -120.0, -20.0}, 0.25},
        {{0.0, 0.0, 0.0}, 0.0},
    };
    for (const auto& c : kCases) {
        BaseMessageScheduler scheduler(clock_, Settings());
        const auto base = BasePosition::FromGeodetic(c.mark, c.antennaHeight);
        ASSERT_TRUE(base);
        scheduler.SetBasePosition(base);
        const std::vector<std::string> frames = scheduler.OnMeasurements(state_, glonass_);
        ASSERT_FALSE(frames.empty());
        const std::string_view payload = std::string_view(frames[0]).substr(3, frames[0].size() - 6);
        const std::optional<Rtcm3StationPosition> position = Rtcm3StationPosition::Decode(payload);
        ASSERT_TRUE(position);
        EXPECT_EQ(position->stationId, 7);
        const EcefPoint raised =
            Wgs84::ToEcef({c.mark.latitudeDeg, c.mark.longitudeDeg, c.mark.heightM + c.antennaHeight});
        EXPECT_LT(Wgs84::DistanceM(position->antennaReferencePoint, raised), 0.0002) << c.antennaHeight;
        EXPECT_NEAR(*position->antennaHeightM, c.antennaHeight, 0.00005);
        EXPECT_LT(Wgs84::DistanceM(position->antennaReferencePoint, base->AntennaReferencePoint()), 0.0001);
    }
}

// A surveyed antenna reference point gives back the mark beneath it, and the same point again.
TEST(BasePosition, TakesTheMarkFromAnAntennaReferencePoint) {
    const GeodeticPosition mark{-33.8679, 151.2073, 58.0};
    EcefPoint arp = Wgs84::ToEcef({mark.latitudeDeg, mark.longitudeDeg, mark.heightM + 2.5});
    const auto base = BasePosition::FromAntennaReferencePoint(arp, 2.5);
    ASSERT_TRUE(base);
    EXPECT_LT(Wgs84::DistanceM(base->mark, Wgs84::ToEcef(mark)), 1e-6);
    EXPECT_LT(Wgs84::DistanceM(base->AntennaReferencePoint(), arp), 1e-6);
    EXPECT_FALSE(BasePosition::FromAntennaReferencePoint(arp, 7.0));
    arp.x = std::nan("");
    EXPECT_FALSE(BasePosition::FromAntennaReferencePoint(arp, 1.0));
}

TEST(BasePosition, RefusesValuesOutOfRange) {
    const struct {
        GeodeticPosition position;
        double antennaHeight;
        bool valid;
    } kCases[] = {
        {{47.0, 8.0, 500.0}, 0.0, true},     {{90.0, 180.0, -1000.0}, 6.5535, true},
        {{90.1, 8.0, 500.0}, 0.0, false},    {{47.0, -180.5, 500.0}, 0.0, false},
        {{47.0, 8.0, 25'000.0}, 0.0, false}, {{47.0, 8.0, 500.0}, -0.1, false},
        {{47.0, 8.0, 500.0}, 7.0, false},    {{std::nan(""), 8.0, 500.0}, 0.0, false},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(BasePosition::FromGeodetic(c.position, c.antennaHeight).has_value(), c.valid)
            << c.position.latitudeDeg << " " << c.position.longitudeDeg << " " << c.position.heightM;
    }
    EXPECT_FALSE(BasePosition::FromEcef({0, 0, 0}, 0.0));
    EXPECT_FALSE(BasePosition::FromEcef({std::nan(""), 0, 0}, 0.0));
    const EcefPoint site = Wgs84::ToEcef({47.0, 8.0, 500.0});
    const auto base = BasePosition::FromEcef(site, 1.0);
    ASSERT_TRUE(base);
    EXPECT_NEAR(base->Geodetic().latitudeDeg, 47.0, 1e-9);
}

}  // namespace
