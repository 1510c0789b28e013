// A receiver that sends GPS, GLONASS, Galileo, BeiDou and QZSS: its frames through the receiver
// model into the base station give a multiple signal message of each system every epoch, with
// the ephemerides of GPS, GLONASS and QZSS, and rtklib's convbin reads every signal the frames
// carried back within the messages' resolution.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "basestation/BaseStationSession.h"
#include "message/Rtcm3Framer.h"
#include "tests/base/ConvbinRtcm.h"
#include "tests/base/FiveSystemFrames.h"
#include "tests/base/FiveSystemSeries.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/GpsSubframeEncoder.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

constexpr int kEpochs = 5;

class StreamOutput final : public BaseOutput {
  public:
    void Send(const std::vector<std::string>& frames) override {
        for (const std::string& frame : frames) bytes += frame;
    }
    BaseOutputStatus Status() const override { return {"Stream", true, "", bytes.size(), 0, 0, ""}; }

    std::string bytes;
};

class FiveSystemBaseStation : public ::testing::TestWithParam<MsmKind> {
  protected:
    FiveSystemBaseStation() : session_(model_, timer_, clock_) {
        session_.AddOutput(&output_);
        BaseMessageSettings settings;
        settings.msm = GetParam();
        session_.SetMessageSettings(settings);
    }

    void Take(const std::string& frame) {
        const std::string name = frame.substr(0, frame.find(']') + 1);
        model_.Take(name, 1, 0, frame.data(), int(frame.size()));
    }

    // The series' epochs as frames, after the leap seconds and an ephemeris of GPS, QZSS and
    // GLONASS; what the model's state held after each epoch.
    std::vector<ReceiverMeasurements> FeedSeries() {
        Take(GpsAlmanacFrame(uint16_t(kSeriesWeek), kSeriesLeapSeconds));
        GpsEphemerisValues gps = kBroadcastPrn1Of20050402;
        gps.week = kSeriesWeek;
        Take(GpsLayoutEphemerisFrame(0, 3, gps, kSeriesStartMs));
        Take(GpsLayoutEphemerisFrame(5, 194, gps, kSeriesStartMs));
        // MSM4 carries no frequency channel: convbin takes GLONASS's from the ephemerides.
        for (const uint8_t slot : {5, 24})
            Take(GlonassEphemerisFrame(uint16_t(kSeriesWeek), kSeriesStartMs, slot));
        session_.UsePosition(BasePosition::FromGeodetic({-33.8679, 151.2073, 58.0}, 1.5).value());
        std::vector<ReceiverMeasurements> held;
        for (const ReceiverMeasurements& epoch : FiveSystemSeries(kEpochs)) {
            const ReceiverMeasurements carried = CarriedByMeasFrame(epoch);
            Take(MultiSystemMeasFrame(carried, model_.GlonassChannels()));
            const ReceiverMeasurements& state = model_.State().measurements;
            // Every carried signal reached the state, of its system, satellite and signal.
            EXPECT_EQ(state.bySignal.size(), carried.bySignal.size());
            for (size_t i = 0; i < std::min(state.bySignal.size(), carried.bySignal.size()); ++i) {
                EXPECT_EQ(RinexSatelliteName(state.bySignal[i]) + state.bySignal[i].SignalCode(),
                          RinexSatelliteName(carried.bySignal[i]) + carried.bySignal[i].SignalCode());
            }
            held.push_back(state);
            clock_.Advance(std::chrono::seconds(1));
        }
        return held;
    }

    FakeClock clock_;
    FakeRepeatingTimer timer_;
    GlonassChannelTable glonass_;
    ReceiverModel model_{glonass_};
    StreamOutput output_;
    BaseStationSession session_;
    TempDirectory dir_;
};

TEST_P(FiveSystemBaseStation, EverySystemsMessageGoesOutEachEpoch) {
    FeedSeries();
    std::vector<int> numbers;
    Rtcm3Framer framer;
    framer.Feed(output_.bytes, [&](std::string_view, int number) { numbers.push_back(number); });
    const int last = GetParam() == MsmKind::kMsm7 ? 7 : 4;
    for (const int first : {1070, 1080, 1090, 1120, 1110}) {
        SCOPED_TRACE(first + last);
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), first + last), kEpochs);
    }
    for (const int ephemeris : {1019, 1020, 1044})
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), ephemeris), ephemeris == 1020 ? 2 : 1)
            << ephemeris;
}

TEST_P(FiveSystemBaseStation, ConvbinReadsEveryCarriedSignalBackWithinTheResolution) {
    const std::vector<ReceiverMeasurements> held = FeedSeries();
    const std::string input = dir_.Write("base.rtcm3", output_.bytes);
    Rinex3ObsFile file;
    std::string error;
    ASSERT_TRUE(ConvbinRtcmToRinex(input, "2010/02/05", dir_.Path().string(), "", file, &error)) << error;
    ExpectEverySignalReadBack(file, held, model_.GlonassChannels(), MsmTolerance(GetParam()),
                              kRinexPrintedHalf);
}

INSTANTIATE_TEST_SUITE_P(MsmKinds, FiveSystemBaseStation, ::testing::Values(MsmKind::kMsm4, MsmKind::kMsm7),
                         [](const auto& info) { return info.param == MsmKind::kMsm7 ? "Msm7" : "Msm4"; });

}  // namespace
