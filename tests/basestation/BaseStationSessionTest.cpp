// The base station session on the committed receiver log, on a fake clock: nothing goes out
// before a base position; a survey-in that ends sets the position, and from then the frames of
// every epoch reach every output, the .rtcm3 file beside the log included.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/SurveyInText.h"
#include "basestation/BaseStationSession.h"
#include "basestation/Rtcm3FileOutput.h"
#include "logtools/rinex/LogFrameReader.h"
#include "message/Rtcm3Framer.h"
#include "platform/UniqueFile.h"
#include "tests/base/ConvbinRtcm.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/GpsSubframeEncoder.h"
#include "tests/support/PvtPayload.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexGoldenFiles.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

class RecordingOutput final : public BaseOutput {
  public:
    void Send(const std::vector<std::string>& frames) override {
        for (const std::string& frame : frames) bytes += frame;
        epochs.push_back(frames.size());
    }
    BaseOutputStatus Status() const override { return {"Recording", true, "", bytes.size(), 0, 0, ""}; }

    std::string bytes;
    std::vector<size_t> epochs;
};

class RecordingObserver final : public BaseStationObserver {
  public:
    void OnBaseStationChanged(const BaseStationState& state) override { told.push_back(state); }
    std::vector<BaseStationState> told;
};

// The RTCM 3 message numbers of a stream of whole frames; -1 for bytes outside a frame.
std::vector<int> MessageNumbers(const std::string& bytes) {
    std::vector<int> numbers;
    Rtcm3Framer framer;
    framer.Feed(bytes, [&](std::string_view, int number) { numbers.push_back(number); });
    if (framer.SkippedBytes() != 0 || framer.BrokenFrames() != 0) numbers.push_back(-1);
    return numbers;
}

class BaseStationSessionTest : public ::testing::Test {
  protected:
    BaseStationSessionTest()
        : file_([this] { return logging_ ? logPath_ : std::filesystem::path(); }, clock_),
          session_(model_, timer_, clock_) {
        session_.AddOutput(&first_);
        session_.AddOutput(&second_);
        session_.AddOutput(&file_);
        session_.AddObserver(&observer_);
        logPath_ = dir_.Path() / "receiver.log";
    }
    ~BaseStationSessionTest() override { session_.RemoveObserver(&observer_); }

    // Feeds the log's frames to the model, a second of the clock per measurement epoch, until
    // stop says so after an epoch; false when the log ended first.
    template <typename Stop>
    bool FeedUntil(const Stop& stop) {
        std::vector<char> buffer(kLogFrameBufferSize);
        for (int length; (length = ReadLogFrame(log_.get(), buffer.data(), int(buffer.size()))) > 0;) {
            const std::string_view frame(buffer.data(), size_t(length));
            const std::string name(frame.substr(0, frame.find(']') + 1));
            const bool measurements = name.rfind("[MEAS", 0) == 0;
            model_.Take(name, 1, 0, buffer.data(), length);
            if (!measurements) continue;
            // The log's own solutions are of no dimension the survey takes: a 3D one a few
            // centimetres about a point goes with each epoch.
            PvtFullValues pvt = SamplePvtFullValues();
            pvt.navMode = navMode_;
            pvt.lat += 1e-7 * double(epoch_++ % 3);
            const std::string fix = BuildFrame("[PVT1B]", {1300, 0, 0, 5}, PvtFullPayload(pvt));
            model_.Take("[PVT1B]", 1, 0, fix.data(), int(fix.size()));
            clock_.Advance(epochStep_);
            if (stop()) return true;
        }
        return false;
    }

    const TempDirectory dir_;
    FakeClock clock_;
    FakeRepeatingTimer timer_;
    GlonassChannelTable glonass_;
    ReceiverModel model_{glonass_};
    UniqueFile log_{std::fopen(CommittedFixtureLogPath().c_str(), "rb")};
    RecordingOutput first_, second_;
    int epoch_ = 0;
    int navMode_ = 6;  // 3D
    std::chrono::seconds epochStep_{1};
    bool logging_ = true;
    std::filesystem::path logPath_;
    Rtcm3FileOutput file_;
    BaseStationSession session_;
    RecordingObserver observer_;
};

TEST_F(BaseStationSessionTest, NothingGoesOutBeforeABasePosition) {
    int epochs = 0;
    ASSERT_TRUE(FeedUntil([&] { return ++epochs == 5; }));
    EXPECT_TRUE(first_.bytes.empty());
    EXPECT_TRUE(second_.bytes.empty());
    EXPECT_FALSE(std::filesystem::exists(Rtcm3FileOutput::PathFor(logPath_)));
    EXPECT_EQ(session_.State().framesSent, 0u);
}

TEST_F(BaseStationSessionTest, ASurveyThatEndsSetsThePositionAndTheFramesFlowToEveryOutput) {
    SurveyInSettings survey;
    survey.minimumDuration = std::chrono::seconds(12);
    survey.maximumSigmaM = 1000.0;
    session_.StartSurveyIn(survey, 1.25);
    ASSERT_TRUE(session_.State().surveying);
    // An epoch a block, so the mean's sigma is known within the log.
    epochStep_ = SurveyIn::kBlock;
    ASSERT_TRUE(FeedUntil([&] { return !session_.State().surveying; }))
        << session_.State().survey.used << " used";
    epochStep_ = std::chrono::seconds(1);
    ASSERT_TRUE(session_.State().position);
    EXPECT_EQ(session_.State().origin, BasePositionOrigin::kSurveyIn);
    EXPECT_DOUBLE_EQ(session_.State().position->antennaHeightM, 1.25);
    const SurveyInProgress& progress = observer_.told.back().survey;
    ASSERT_TRUE(progress.complete);
    ASSERT_TRUE(progress.mean);
    // The mean is the antenna's; the position is the mark below it.
    EXPECT_NEAR(Wgs84::DistanceM(*progress.mean, session_.State().position->AntennaReferencePoint()), 0.0,
                1e-6);
    EXPECT_NEAR(Wgs84::ToGeodetic(*progress.mean).heightM - session_.State().position->Geodetic().heightM,
                1.25, 1e-6);
    // The survey ended on a position, before that epoch's measurements.
    EXPECT_TRUE(first_.bytes.empty());

    int epochs = 0;
    ASSERT_TRUE(FeedUntil([&] { return ++epochs == 3; }));
    const std::vector<int> numbers = MessageNumbers(first_.bytes);
    ASSERT_EQ(first_.epochs.size(), 3u);
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), 1006);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), -1), 0);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 1077), 3);
    EXPECT_EQ(second_.bytes, first_.bytes);
    EXPECT_EQ(ReadFileBytes(Rtcm3FileOutput::PathFor(logPath_)), first_.bytes);
    EXPECT_EQ(session_.State().bytesSent, first_.bytes.size());

    // The outputs' counts reach the observers with the timer.
    timer_.Fire();
    ASSERT_EQ(observer_.told.back().outputs.size(), 3u);
    EXPECT_EQ(observer_.told.back().outputs[2].bytes, first_.bytes.size());
    EXPECT_EQ(observer_.told.back().outputs[2].detail, Rtcm3FileOutput::PathFor(logPath_).string());

    // No position: no frames.
    session_.ClearPosition();
    const size_t before = first_.bytes.size();
    epochs = 0;
    ASSERT_TRUE(FeedUntil([&] { return ++epochs == 2; }));
    EXPECT_EQ(first_.bytes.size(), before);
}

// A survey given only 2D fixes counts them as left out and, once its time is over, says it waits
// for a 3D solution; its bar stays empty.
TEST_F(BaseStationSessionTest, ASurveyWithOnly2DFixesSaysWhatItWaitsFor) {
    SurveyInSettings survey;
    survey.minimumDuration = std::chrono::seconds(5);
    session_.StartSurveyIn(survey, 0.0);
    navMode_ = 3;  // 2D
    int epochs = 0;
    ASSERT_TRUE(FeedUntil([&] { return ++epochs == 8; }));
    timer_.Fire();
    const SurveyInProgress& progress = observer_.told.back().survey;
    EXPECT_TRUE(observer_.told.back().surveying);
    EXPECT_EQ(progress.used, 0u);
    // Ours with each epoch, and the log's own, none of them 3D.
    EXPECT_GE(progress.not3d, 8u);
    EXPECT_EQ(progress.offered, progress.not3d + progress.withoutFix);
    const std::string counts = SurveyInText::Counts(progress, "sigma");
    EXPECT_EQ(counts.rfind("no 3D fix yet: 0 of " + std::to_string(progress.offered) +
                               " solutions counted, " + std::to_string(progress.not3d) + " 2D fixes ignored",
                           0),
              0u)
        << counts;
    EXPECT_EQ(SurveyInText::Waiting(progress, "sigma"), "waiting for a 3D solution of the kinds picked");
    EXPECT_EQ(SurveyInText::Fraction(progress), 0.0);
}

TEST_F(BaseStationSessionTest, ATypedPositionSendsAtOnceAndTheFileFollowsTheLog) {
    session_.UsePosition(BasePosition::FromGeodetic({51.4779, -0.0015, 45.0}, 0.0).value());
    EXPECT_EQ(session_.State().origin, BasePositionOrigin::kTyped);
    logging_ = false;
    int epochs = 0;
    ASSERT_TRUE(FeedUntil([&] { return ++epochs == 2; }));
    EXPECT_FALSE(first_.bytes.empty());
    EXPECT_FALSE(std::filesystem::exists(Rtcm3FileOutput::PathFor(logPath_)));
    logging_ = true;
    const size_t before = first_.bytes.size();
    epochs = 0;
    ASSERT_TRUE(FeedUntil([&] { return ++epochs == 2; }));
    EXPECT_EQ(ReadFileBytes(Rtcm3FileOutput::PathFor(logPath_)), first_.bytes.substr(before));
}

TEST_F(BaseStationSessionTest, ConvbinReadsEveryEpochOfTheFileBesideTheLog) {
    session_.UsePosition(BasePosition::FromGeodetic({51.4779, -0.0015, 45.0}, 0.0).value());
    int epochs = 0;
    ASSERT_TRUE(FeedUntil([&] { return ++epochs == 20; }));
    Rinex3ObsFile decoded;
    std::string error;
    ASSERT_TRUE(ConvbinRtcmToRinex(Rtcm3FileOutput::PathFor(logPath_).string(), "2005/04/02",
                                   dir_.Path().string(), "", decoded, &error))
        << error;
    ASSERT_EQ(decoded.epochs.size(), 20u);
    for (const Rinex3Epoch& epoch : decoded.epochs) EXPECT_GT(epoch.satellites.size(), 3u);
}

TEST_F(BaseStationSessionTest, TheMsmKindPicked) {
    BaseMessageSettings settings;
    settings.msm = MsmKind::kMsm4;
    session_.SetMessageSettings(settings);
    session_.UsePosition(BasePosition::FromGeodetic({51.4779, -0.0015, 45.0}, 0.0).value());
    int epochs = 0;
    ASSERT_TRUE(FeedUntil([&] { return ++epochs == 1; }));
    const std::vector<int> numbers = MessageNumbers(first_.bytes);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 1074), 1);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 1077), 0);
}

TEST_F(BaseStationSessionTest, AnOutputWithMessagesOfItsOwnGetsThemAndTheOthersKeepTheBases) {
    BaseMessageSettings own;
    own.msm = MsmKind::kMsm4;
    own.stationInterval = std::chrono::seconds(3);
    own.stationId = 17;
    session_.SetOutputMessages(&second_, own);
    session_.UsePosition(BasePosition::FromGeodetic({51.4779, -0.0015, 45.0}, 0.0).value());
    int epochs = 0;
    ASSERT_TRUE(FeedUntil([&] { return ++epochs == 7; }));
    const std::vector<int> base = MessageNumbers(first_.bytes);
    const std::vector<int> its = MessageNumbers(second_.bytes);
    struct Case {
        const char* name;
        const std::vector<int>& numbers;
        int msm, absentMsm;
        long stationMessages;  // 1006 in 7 epochs: the first, then every interval
    };
    for (const Case& row : {Case{"the base's", base, 1077, 1074, 1}, Case{"its own", its, 1074, 1077, 3}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(std::count(row.numbers.begin(), row.numbers.end(), row.msm), 7);
        EXPECT_EQ(std::count(row.numbers.begin(), row.numbers.end(), row.absentMsm), 0);
        EXPECT_EQ(std::count(row.numbers.begin(), row.numbers.end(), 1006), row.stationMessages);
        EXPECT_EQ(std::count(row.numbers.begin(), row.numbers.end(), -1), 0);
    }
    // Its 1006 carries its own station id: the 12 bits after the message number.
    std::vector<int> stationIds;
    Rtcm3Framer framer;
    framer.Feed(second_.bytes, [&](std::string_view frame, int number) {
        if (number == 1006) stationIds.push_back(((uint8_t(frame[4]) & 0x0f) << 8) | uint8_t(frame[5]));
    });
    EXPECT_EQ(stationIds, (std::vector<int>{17, 17, 17}));
    // Back to the base's.
    session_.SetOutputMessages(&second_, std::nullopt);
    const size_t before = second_.bytes.size();
    epochs = 0;
    ASSERT_TRUE(FeedUntil([&] { return ++epochs == 1; }));
    EXPECT_EQ(second_.bytes.substr(before),
              first_.bytes.substr(first_.bytes.size() - (second_.bytes.size() - before)));
}

// The receiver's QZSS ephemeris, a type the views' decoder refuses, reaches the state and goes out
// as 1044 (the log brings GPS ephemerides of its own).
TEST_F(BaseStationSessionTest, TheQzssEphemerisGoesOutAs1044) {
    session_.UsePosition(BasePosition::FromGeodetic({51.4779, -0.0015, 45.0}, 0.0).value());
    const std::string frame = GpsLayoutEphemerisFrame(5, 193, kBroadcastPrn1Of20050402, 519576000);
    model_.Take("[EPHEM1B]", 1, 0, frame.data(), int(frame.size()));
    int epochs = 0;
    ASSERT_TRUE(FeedUntil([&] { return ++epochs == 1; }));
    const std::vector<int> numbers = MessageNumbers(first_.bytes);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 1044), 1);
}

// New message settings start a new schedule: the ephemerides the receiver gave before still go
// out with it, from the state, without waiting for the receiver to send them again.
TEST_F(BaseStationSessionTest, EphemeridesHeardBeforeNewMessageSettingsGoOutWithThem) {
    const std::string frame = GpsLayoutEphemerisFrame(5, 193, kBroadcastPrn1Of20050402, 519576000);
    model_.Take("[EPHEM1B]", 1, 0, frame.data(), int(frame.size()));
    BaseMessageSettings settings;
    settings.msm = MsmKind::kMsm4;
    session_.SetMessageSettings(settings);
    session_.UsePosition(BasePosition::FromGeodetic({51.4779, -0.0015, 45.0}, 0.0).value());
    // An epoch with no ephemeris before it.
    const std::string epoch = MeasFrame(kTestWeek, kTestDayMs, GpsL1({1, 2, 3}));
    model_.Take("[MEAS1B]", 1, 0, epoch.data(), int(epoch.size()));
    const std::vector<int> numbers = MessageNumbers(first_.bytes);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 1074), 1);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 1044), 1);
}

}  // namespace

namespace {

// The survey's mean taken before the survey is complete: the mark its antenna height below the
// mean, told as surveyed, the survey over, and the frames going out from the next epoch; nothing
// to take before the first solution.
TEST_F(BaseStationSessionTest, TheSurveysMeanCanBeTakenBeforeItIsComplete) {
    EXPECT_FALSE(session_.UseSurveyMean()) << "no survey";
    session_.StartSurveyIn(SurveyInSettings{}, 0.75);
    EXPECT_FALSE(session_.UseSurveyMean()) << "no solution yet";
    int epochs = 0;
    ASSERT_TRUE(FeedUntil([&] { return ++epochs == 4; }));
    const SurveyInProgress progress = session_.State().survey;
    ASSERT_TRUE(progress.mean);
    ASSERT_FALSE(progress.complete);
    ASSERT_TRUE(session_.UseSurveyMean());
    const BaseStationState& state = session_.State();
    EXPECT_FALSE(state.surveying);
    EXPECT_EQ(state.origin, BasePositionOrigin::kSurveyIn);
    ASSERT_TRUE(state.position);
    EXPECT_LT(Wgs84::DistanceM(state.position->AntennaReferencePoint(), *progress.mean), 1e-6);
    EXPECT_NEAR(Wgs84::ToGeodetic(*progress.mean).heightM - state.position->Geodetic().heightM, 0.75, 1e-6);
    EXPECT_TRUE(session_.UseSurveyMean()) << "the position it gave stays";
    EXPECT_TRUE(first_.bytes.empty());
    ASSERT_TRUE(FeedUntil([&] { return ++epochs == 6; }));
    EXPECT_EQ(MessageNumbers(first_.bytes).front(), 1006);
    // The message rates follow what was sent: two epochs of observations a second apart.
    bool observations = false;
    for (const MountTraffic::MessageRate& rate : session_.State().messageRates)
        if (rate.type == 1077) {
            observations = true;
            EXPECT_DOUBLE_EQ(rate.hz.value_or(0), 1.0);
        }
    EXPECT_TRUE(observations);
}

// The file beside the log turned off gets nothing, and on again goes on.
TEST_F(BaseStationSessionTest, TheFileTurnedOffGetsNothingUntilOnAgain) {
    session_.UsePosition(BasePosition::FromGeodetic({51.4779, -0.0015, 45.0}, 0.0).value());
    file_.SetEnabled(false);
    int epochs = 0;
    ASSERT_TRUE(FeedUntil([&] { return ++epochs == 2; }));
    EXPECT_FALSE(first_.bytes.empty());
    EXPECT_FALSE(std::filesystem::exists(Rtcm3FileOutput::PathFor(logPath_)));
    EXPECT_FALSE(file_.Status().active);
    file_.SetEnabled(true);
    const size_t before = first_.bytes.size();
    ASSERT_TRUE(FeedUntil([&] { return ++epochs == 4; }));
    EXPECT_EQ(ReadFileBytes(Rtcm3FileOutput::PathFor(logPath_)), first_.bytes.substr(before));
}

}  // namespace
