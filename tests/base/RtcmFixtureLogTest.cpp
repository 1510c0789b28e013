// The committed receiver log of real GPS data, read through the receiver state as the program
// reads it, made into RTCM 3 by the base and back into RINEX 3 by rtklib's convbin, against our
// own RINEX 3.05 of the same log: every epoch, satellite and signal within the message's
// resolution (SBAS, which the base does not send, aside).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "base/BaseMessageScheduler.h"
#include "logtools/rinex/LogFrameReader.h"
#include "model/ReceiverStateReader.h"
#include "platform/UniqueFile.h"
#include "tests/base/ConvbinRtcm.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexGoldenFiles.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

// Our RINEX 3.05 has L1 and L2: the shortest wavelength turns the MSM4 phase resolution into cycles.
constexpr double kShortestWavelengthM = kGnssSpeedOfLight / 1575.42e6;

class RtcmFixtureLog : public ::testing::TestWithParam<MsmKind> {};

TEST_P(RtcmFixtureLog, ConvbinGivesBackOurRinexOfTheSameLog) {
    const std::string log = ReadFileBytes(CommittedFixtureLogPath());
    Rinex3ObsFile ours;
    std::string error;
    ASSERT_TRUE(ReadRinex3ObsText(
        Rinex305ObservationFile([&](const TempDirectory& dir) { return MakeJob(dir, log); }, false), ours,
        &error))
        << error;
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(ours.headerLines.at("APPROX POSITION XYZ").c_str(), "%lf %lf %lf", &x, &y, &z), 3);

    FakeClock clock;
    GlonassChannelTable glonass;
    ReceiverStateReader reader(glonass);
    BaseMessageSettings settings;
    settings.msm = GetParam();
    BaseMessageScheduler scheduler(clock, settings);
    scheduler.SetBasePosition(BasePosition::FromEcef({x, y, z}, 0.0));
    std::string stream;
    const TempDirectory dir;
    UniqueFile in(std::fopen(CommittedFixtureLogPath().c_str(), "rb"));
    ASSERT_TRUE(in);
    std::vector<char> buffer(kLogFrameBufferSize);
    for (int length; (length = ReadLogFrame(in.get(), buffer.data(), int(buffer.size()))) > 0;) {
        const std::string_view frame(buffer.data(), size_t(length));
        const std::string_view name = frame.substr(0, frame.find(']') + 1);
        const ReceiverStateReader::Taken taken = reader.Take(name, buffer.data(), length);
        if (taken.changes & ReceiverStateChange::kMeasurements) {
            for (const std::string& rtcm : scheduler.OnMeasurements(reader.State(), glonass)) stream += rtcm;
            clock.Advance(std::chrono::seconds(1));
        }
    }
    Rinex3ObsFile theirs;
    ASSERT_TRUE(ConvbinRtcmToRinex(dir.Write("base.rtcm3", stream), "2005/04/02", dir.Path().string(), "",
                                   theirs, &error))
        << error;

    const MsmRoundTripTolerance tolerance = MsmTolerance(GetParam());
    // Both files round to three decimals; the receiver's values are finer than that.
    const double printed = 2 * kRinexPrintedHalf + 1e-6;
    ASSERT_EQ(theirs.epochs.size(), ours.epochs.size());
    ASSERT_GT(ours.epochs.size(), 10u);
    size_t compared = 0;
    for (size_t i = 0; i < ours.epochs.size(); ++i) {
        const Rinex3Epoch& expected = ours.epochs[i];
        const Rinex3Epoch& actual = theirs.epochs[i];
        EXPECT_EQ(std::make_tuple(actual.hour, actual.minute, actual.seconds),
                  std::make_tuple(expected.hour, expected.minute, expected.seconds));
        for (const auto& [satellite, values] : expected.satellites) {
            if (satellite[0] == 'S') continue;
            SCOPED_TRACE(satellite + " epoch " + std::to_string(i));
            const auto found = actual.satellites.find(satellite);
            ASSERT_NE(found, actual.satellites.end());
            for (const auto& [type, value] : values) {
                SCOPED_TRACE(type);
                const auto back = found->second.find(type);
                if (type[0] == 'D' && !tolerance.doppler) continue;
                ASSERT_NE(back, found->second.end());
                const double difference = back->second.value - value.value;
                switch (type[0]) {
                    case 'C':
                        EXPECT_NEAR(difference, 0.0, tolerance.rangeM + printed);
                        break;
                    case 'L':
                        EXPECT_NEAR(difference, std::round(difference),
                                    tolerance.phaseM / kShortestWavelengthM + printed);
                        break;
                    case 'D':
                        EXPECT_NEAR(difference, 0.0, printed);
                        break;
                    default:
                        EXPECT_NEAR(difference, 0.0, tolerance.cn0DbHz + printed);
                        break;
                }
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 100u);
}

INSTANTIATE_TEST_SUITE_P(MsmKinds, RtcmFixtureLog, ::testing::Values(MsmKind::kMsm4, MsmKind::kMsm7),
                         [](const auto& info) { return info.param == MsmKind::kMsm7 ? "Msm7" : "Msm4"; });

}  // namespace
