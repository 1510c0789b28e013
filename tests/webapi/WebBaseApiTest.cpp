// The base station on the web page, on the service's real sessions fed the committed receiver log:
// a survey started from the page, its mean used as the base position ("Use this position") and
// then carried by the base's 1006 as rtklib's convbin reads it, the position kept in the state
// folder and taken back at the next start, and the outputs started and stopped from the page.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "logtools/rinex/LogFrameReader.h"
#include "message/Rtcm3Framer.h"
#include "platform/QueueMessageRouter.h"
#include "platform/UniqueFile.h"
#include "service/ReceiverServices.h"
#include "service/ReceiverSessions.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/Rinex3TextReader.h"
#include "tests/support/rinex/RinexGoldenFiles.h"
#include "tests/support/rinex/RtklibChecks.h"
#include "tests/webapi/TestJson.h"
#include "tests/webapi/WebRouteCall.h"
#include "webapi/WebBaseApi.h"

namespace {

// Collects every frame the base session sends, joined in order, so the tests can check what went
// out and write it to a file for convbin and gpsdecode. Status reports the running byte count.
class RecordingOutput final : public BaseOutput {
  public:
    void Send(const std::vector<std::string>& frames) override {
        for (const std::string& frame : frames) bytes += frame;
    }
    BaseOutputStatus Status() const override { return {"Recording", true, "", bytes.size(), 0, 0, ""}; }
    std::string bytes;
};

// Splits the collected bytes into RTCM 3 frames and returns each frame's message number in sending
// order, so front() is the first message that went out.
std::vector<int> MessageNumbers(const std::string& bytes) {
    std::vector<int> numbers;
    Rtcm3Framer framer;
    framer.Feed(bytes, [&](std::string_view, int number) { numbers.push_back(number); });
    return numbers;
}

class WebBaseApiTest : public ::testing::Test {
  protected:
    // The recording output is attached before any API exists. The antenna height of 1.5 m and the
    // state folder under scratch are set before MakeApi, so the API is built with them.
    WebBaseApiTest() {
        sessions.Base().Session().AddOutput(&sent);
        choices.antennaHeightM = 1.5;
        choices.stateFolder = scratch.Path() / "state";
        MakeApi();
    }
    // The API goes first, then the output is detached, both before the members they use are
    // destroyed.
    ~WebBaseApiTest() override {
        api.reset();
        sessions.Base().Session().RemoveOutput(&sent);
    }
    // Drops the old API and starts from an empty route table before building a new one, as a
    // restart of the service would.
    void MakeApi() {
        api.reset();
        routes = WebRoutes();
        api.emplace(sessions.Base(), sessions.Share(), sessions.SteadyTime(), host, choices);
        api->AddRoutes(routes);
    }

    // Feeds the log's frames to the model, with a 3D fix of a few centimetres' spread after each
    // measurement epoch, for that many epochs; false when the log ended first.
    bool FeedEpochs(int count) {
        // Reads frames until count measurement epochs have been fed or ReadLogFrame returns zero
        // or less at the end of the log. The file position persists, so each call carries on where
        // the previous one stopped.
        std::vector<char> buffer(kLogFrameBufferSize);
        for (int length;
             count > 0 && (length = ReadLogFrame(log.get(), buffer.data(), int(buffer.size()))) > 0;) {
            const std::string_view frame(buffer.data(), size_t(length));
            // The name is the text up to and including the first ']'. A frame with no ']' gives an
            // empty name, because npos plus one wraps to zero.
            const std::string name(frame.substr(0, frame.find(']') + 1));
            services.Model().Take(name, 1, 0, buffer.data(), length);
            // Only measurement frames count as epochs, and each one is followed by a synthetic
            // fix.
            if (name.rfind("[MEAS", 0) != 0) continue;
            PvtFullValues pvt = SamplePvtFullValues();
            pvt.navMode = 6;  // 3D
            // epoch persists across calls, so the added latitude cycles 0, 1e-7, 2e-7, 0 degrees
            // over epochs 0 to 3, about 1.1 cm per step.
            pvt.lat += 1e-7 * double(epoch++ % 3);
            const std::string fix = BuildFrame("[PVT1B]", {1300, 0, 0, 5}, PvtFullPayload(pvt));
            services.Model().Take("[PVT1B]", 1, 0, fix.data(), int(fix.size()));
            --count;
        }
        return count == 0;
    }
    WebReply Call(const std::string& method, const std::string& target, const std::string& body = "") {
        return CallRoute(routes, *router, method, target, body);
    }
    // A reply that is not JSON records a test failure with the parser's message and yields a null
    // value, so later lookups read null instead of crashing.
    TestJson Json(const WebReply& reply) {
        std::string error;
        std::optional<TestJson> json = ParseTestJson(reply.body, &error);
        EXPECT_TRUE(json) << error;
        return json.value_or(TestJson{});
    }
    TestJson Base() { return Json(Call("GET", "/api/v1/base")); }

    TempDirectory scratch;
    ScriptedPrompter prompter;
    // Declared before services, so it is initialised to null first and then set by the lambda
    // inside services' initialiser; in the other order, this initialiser would run afterwards and
    // wipe the pointer.
    QueueMessageRouter* router = nullptr;
    // Creates the router, keeps a raw pointer to it for host and Call, and hands ownership to
    // services.
    ReceiverServices services{[this] {
                                  auto made = std::make_unique<QueueMessageRouter>();
                                  router = made.get();
                                  return made;
                              }(),
                              prompter};
    ReceiverSessions sessions{services.Windows(), services.Io().Port(), services.LogFile(),
                              services.Io().Tap(), [] { return std::make_unique<FakeRepeatingTimer>(); }};
    // Opened once per test, so the epochs fed later in a test follow the ones fed earlier.
    UniqueFile log{std::fopen(CommittedFixtureLogPath().c_str(), "rb")};
    int epoch = 0;
    RecordingOutput sent;
    // Uses *router, so it must be declared after services, which sets router.
    TestWebApiHost host{*router};
    WebEventHub& events = host.events;
    WebBaseChoices choices;
    WebRoutes routes;
    // Optional so that MakeApi can destroy and rebuild it in place.
    std::optional<WebBaseApi> api;
};

TEST_F(WebBaseApiTest, TheSurveysMeanUsedFromThePageReachesTheBasesMessagesAndIsKept) {
    // Subscribed before the survey starts, so the event that the survey started is caught.
    const auto subscription = events.Subscribe();
    EXPECT_EQ(Base()["mode"].text, "off");
    // Before any survey there is no mean to use, so this is refused with 400.
    const WebReply early = Call("POST", "/api/v1/base/use-survey");
    EXPECT_EQ(early.status, 400) << "no survey, no mean";

    const WebReply started = Call("POST", "/api/v1/base/survey", R"({"action":"start"})");
    ASSERT_EQ(started.status, 200) << started.body;
    EXPECT_EQ(Json(started)["mode"].text, "survey");
    bool told = false;
    // Looks through every event taken for a "base" event whose data shows the survey mode.
    for (const WebEventHub::Event& event : subscription->Take(0))
        told = told || (event.name == "base" && Json(WebReply::Json(event.data))["mode"].text == "survey");
    EXPECT_TRUE(told) << "the page hears of the survey";

    // Twelve epochs with fixes feed the survey; count may be higher than 12 but not lower.
    ASSERT_TRUE(FeedEpochs(12));
    const TestJson surveying = Base();
    const TestJson& survey = surveying["survey"];
    EXPECT_TRUE(survey["running"].boolean);
    EXPECT_GE(survey["count"].number, 12.0);
    ASSERT_FALSE(survey["meanLat"].IsNull());
    EXPECT_FALSE(survey["secondsLeft"].IsNull());
    EXPECT_TRUE(sent.bytes.empty()) << "nothing goes out before a position";

    const WebReply used = Call("POST", "/api/v1/base/use-survey");
    ASSERT_EQ(used.status, 200) << used.body;
    const TestJson base = Json(used);
    EXPECT_EQ(base["mode"].text, "fixed");
    EXPECT_EQ(base["position"]["origin"].text, "survey");
    EXPECT_EQ(base["position"]["antennaHeight"].number, 1.5);
    const std::optional<BasePosition> position = sessions.Base().Session().State().position;
    ASSERT_TRUE(position);
    // The mean is the antenna's; the mark lies the antenna height below it.
    const SurveyInProgress& progress = sessions.Base().Session().State().survey;
    ASSERT_TRUE(progress.mean);
    // The position's antenna reference point matches the survey mean to within a micrometre.
    EXPECT_LT(Wgs84::DistanceM(*progress.mean, position->AntennaReferencePoint()), 1e-6);
    EXPECT_NEAR(base["position"]["lat"].number, survey["meanLat"].number, 1e-6);
    // The reported height is the mark's: the mean's height minus the 1.5 m antenna height.
    EXPECT_NEAR(base["position"]["height"].number, Wgs84::ToGeodetic(*progress.mean).heightM - 1.5, 1e-6);

    // Kept in the state folder.
    std::string error;
    // A fresh store on the same folder reads the file that use-survey wrote.
    const std::optional<StoredBasePosition> kept = WebBasePositionStore(choices.stateFolder).Load(&error);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(kept->origin, BasePositionOrigin::kSurveyIn);
    EXPECT_LT(Wgs84::DistanceM(kept->position.mark, position->mark), 1e-6);
    EXPECT_EQ(kept->position.antennaHeightM, 1.5);

    // The base's messages carry it: convbin reads the 1006.
    ASSERT_TRUE(FeedEpochs(5));
    const std::vector<int> numbers = MessageNumbers(sent.bytes);
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), 1006);
    // RTCM 3 observations carry only the time within the week, so convbin is also given a date.
    const std::string rtcm = scratch.Write("base.rtcm3", sent.bytes);
    const std::string obs = scratch.PathOf("base.obs");
    ASSERT_TRUE(RunRtklibTool(
        {"convbin", "-r", "rtcm3", "-tr", "2005/04/02", "00:00:00", "-os", "-od", "-o", obs, rtcm},
        scratch.Path().string(), &error))
        << error;
    Rinex3ObsFile decoded;
    ASSERT_TRUE(ReadRinex3ObsText(ReadFileBytes(obs), decoded, &error)) << error;
    // Only the five epochs fed after the position was set were sent, so exactly five are decoded;
    // the twelve survey epochs sent nothing.
    EXPECT_EQ(decoded.epochs.size(), 5u);
    // Debian's convbin 2.4.3 leaves the header's position empty and tells of 1006 only in its trace
    // (the traced run may crash on exit, so its status is not checked).
    const ChildProcessResult traced = RunChildProcess(
        {"sh", "-c",
         "cd \"$0\" && exec convbin -r rtcm3 -tr 2005/04/02 00:00:00 -trace 3 -o traced.obs base.rtcm3",
         scratch.Path().string()});
    ASSERT_TRUE(traced.started) << traced.error;
    const std::string trace = ReadFileBytes(scratch.Path() / "convbin.trace");
    EXPECT_NE(trace.find("type=1006"), std::string::npos);
    EXPECT_EQ(trace.find("rtcm3 1006"), std::string::npos) << "convbin found fault with 1006";
    // gpsd's decoder gives its values: the antenna's point and its height above the mark.
    const std::string decodedPath = scratch.PathOf("gpsdecode.json");
    const ChildProcessResult gpsd =
        RunChildProcess({"sh", "-c", "exec gpsdecode -j < \"$0\"", rtcm}, decodedPath);
    ASSERT_TRUE(gpsd.started) << gpsd.error;
    ASSERT_EQ(gpsd.exitStatus, 0);
    const std::string reports = ReadFileBytes(decodedPath);
    const std::optional<TestJson> first = ParseTestJson(reports.substr(0, reports.find('\n')), &error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ((*first)["type"].number, 1006);
    const EcefPoint antenna = position->AntennaReferencePoint();
    EXPECT_NEAR((*first)["x"].number, antenna.x, 0.0001);
    EXPECT_NEAR((*first)["y"].number, antenna.y, 0.0001);
    EXPECT_NEAR((*first)["z"].number, antenna.z, 0.0001);
    // h is the antenna height above the mark, 1.5 m.
    EXPECT_NEAR((*first)["h"].number, 1.5, 0.0001);

    // The messages with their measured rates: the observations every epoch, the 1006 once so far.
    const TestJson messages = Base()["messages"];
    bool msm = false;
    for (const TestJson& message : messages.items) {
        // The 1006 has gone out once so far, too few to measure a rate, so its rate is null; the
        // 1077 observations must be listed.
        if (message["type"].number == 1006) {
            EXPECT_TRUE(message["rateHz"].IsNull());
        }
        if (message["type"].number == 1077) msm = true;
    }
    EXPECT_TRUE(msm) << messages.items.size();
}

TEST_F(WebBaseApiTest, TheKeptPositionIsTakenBackAtTheNextStartUnlessTheBaseHasOne) {
    // A surveyed position is saved to the state folder before any restore is tried.
    const BasePosition surveyed = BasePosition::FromGeodetic({51.4779, -0.0015, 45.25}, 1.5).value();
    std::string error;
    ASSERT_TRUE(
        WebBasePositionStore(choices.stateFolder).Save({surveyed, BasePositionOrigin::kSurveyIn}, &error))
        << error;
    // A position given at the start wins.
    const BasePosition typed = BasePosition::FromGeodetic({48.0, 11.0, 500.0}, 0.0).value();
    // With a position already in the session, restoring returns an empty message and leaves the
    // typed position as it is.
    sessions.Base().Session().UsePosition(typed);
    EXPECT_EQ(api->RestoreKeptPosition(), "");
    EXPECT_EQ(sessions.Base().Session().State().position, typed);

    // Clearing the position and rebuilding the API acts as a restart with no position, so the kept
    // one is taken back and the message names the file.
    sessions.Base().Session().ClearPosition();
    MakeApi();
    EXPECT_EQ(api->RestoreKeptPosition(),
              "base position from " + (choices.stateFolder / WebBasePositionStore::kFileName).string());
    const BaseStationState& state = sessions.Base().Session().State();
    ASSERT_TRUE(state.position);
    EXPECT_EQ(state.origin, BasePositionOrigin::kSurveyIn);
    EXPECT_LT(Wgs84::DistanceM(state.position->mark, surveyed.mark), 1e-6);
    const TestJson base = Base();
    EXPECT_EQ(base["mode"].text, "fixed");
    EXPECT_NEAR(base["position"]["lat"].number, 51.4779, 1e-9);
    EXPECT_NEAR(base["position"]["height"].number, 45.25, 1e-6);
    EXPECT_EQ(base["position"]["origin"].text, "survey");

    // A kept file that holds no position is said, and the base is left as it is.
    sessions.Base().Session().ClearPosition();
    // Overwrites the kept file, base-position in the state folder, with key=value lines. A
    // latitude of 95 is past ±90 degrees, so no position is made, the message says the file is not
    // used and the session stays without one.
    scratch.Write("state/base-position", "latitude=95\nlongitude=0\nheight=0\n");
    EXPECT_NE(api->RestoreKeptPosition().find("is not used"), std::string::npos);
    EXPECT_FALSE(sessions.Base().Session().State().position);
}

TEST_F(WebBaseApiTest, OutputsStartAgainAsTheyWereSetUpAndStopFromThePage) {
    struct Refused {
        const char* body;
        const char* says;
    };
    // Nothing has been set up yet, so every start is refused. "push4" names no output, "pause" is
    // no action, so the message points to "start", and a truncated body or an empty body gets
    // "Name the output".
    for (const Refused& row :
         {Refused{R"({"output":"caster","action":"start"})", "No caster was set up"},
          Refused{R"({"output":"push2","action":"start"})", "No caster was set up for this push"},
          Refused{R"({"output":"share","action":"start"})", "No share was set up"},
          Refused{R"({"output":"push4","action":"start"})", "Name the output"},
          Refused{R"({"output":"caster","action":"pause"})", "start"},
          Refused{R"({"output":"caster")", "Name the output"}, Refused{"", "Name the output"}}) {
        SCOPED_TRACE(row.body);
        const WebReply reply = Call("POST", "/api/v1/base/output", row.body);
        EXPECT_EQ(reply.status, 400);
        EXPECT_NE(Json(reply)["error"].text.find(row.says), std::string::npos) << reply.body;
    }
    CasterSettings caster;
    // Port 0 here, yet the restarted caster's reply reports a port above zero.
    caster.port = 0;
    std::string error;
    ASSERT_TRUE(sessions.Base().StartCaster(caster, "ROOF")) << sessions.Base().CasterError();
    EXPECT_TRUE(Base()["caster"]["running"].boolean);

    const WebReply stopped = Call("POST", "/api/v1/base/output", R"({"output":"caster","action":"stop"})");
    ASSERT_EQ(stopped.status, 200) << stopped.body;
    EXPECT_FALSE(Json(stopped)["caster"]["running"].boolean);
    EXPECT_FALSE(sessions.Base().CasterRunning());
    // Starting from the page reuses what StartCaster was given, so the restarted caster again
    // carries the mount ROOF.
    const WebReply again = Call("POST", "/api/v1/base/output", R"({"output":"caster","action":"start"})");
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_TRUE(Json(again)["caster"]["running"].boolean);
    EXPECT_GT(Json(again)["caster"]["port"].number, 0);
    EXPECT_NE(sessions.Base().CasterState().mounts.size(), 0u);
    EXPECT_EQ(sessions.Base().CasterState().mounts[0].name, "ROOF");

    // The members come in the other order, which is accepted just the same.
    const WebReply fileOff = Call("POST", "/api/v1/base/output", R"({"action":"stop","output":"file"})");
    ASSERT_EQ(fileOff.status, 200) << fileOff.body;
    EXPECT_FALSE(Json(fileOff)["file"]["enabled"].boolean);
    EXPECT_FALSE(sessions.Base().FileOutput().Enabled());
    EXPECT_TRUE(
        Json(Call("POST", "/api/v1/base/output", R"({"output":"file","action":"start"})"))["file"]["enabled"]
            .boolean);

    // Stopping the survey is accepted even though none is running; the unknown action "begin" is
    // refused.
    const WebReply stopSurvey = Call("POST", "/api/v1/base/survey", R"({"action":"stop"})");
    EXPECT_EQ(stopSurvey.status, 200);
    EXPECT_EQ(Call("POST", "/api/v1/base/survey", R"({"action":"begin"})").status, 400);
}

}  // namespace
