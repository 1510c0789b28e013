// What the command line starts, on the program's sessions: the connect, then the NTRIP client and
// the sharing server once the receiver answers; what cannot start is told once; a later connect of
// the user's starts nothing.
#include <gtest/gtest.h>

#include <string>

#include "app/TessaviewServices.h"
#include "app/TessaviewSessions.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "service/TessaviewStartupRun.h"
#include "tests/ntrip/Rtcm3TestFrames.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/BusyTcpPort.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/supportnet/TestNtripCaster.h"
#include "tests/supportqt/PumpEvents.h"
#include "app/TessaviewHistory.h"
#include "platform/qt/QtRepeatingTimer.h"
#include "webapi/TessaviewWeb.h"
#include "webapi/WebGateMaker.h"

namespace {

class TessaviewStartupRunTest : public ::testing::Test {
  protected:
    TessaviewStartupRunTest() { caster.AddMount("MOUNT", Rtcm3MessageFrame(1074, 100)); }
    ~TessaviewStartupRunTest() override {
        sessions.Disconnect();
        sessions.StopSharing();
        services.Io().Channel(CQZTFlexIOConfigurator::kReceiverChannel).CloseSerialInput();
        PumpEvents();
    }

    TessaviewStartup Startup(int sharePort) const {
        TessaviewStartup startup;
        startup.port = receiver.SlavePath();
        NtripClientSettings settings;
        settings.caster.host = "127.0.0.1";
        settings.caster.port = caster.Port();
        settings.mountpoint = "MOUNT";
        startup.ntrip = settings;
        startup.share = StreamShareSettings{};
        startup.share->port = sharePort;
        return startup;
    }

    ScriptedPrompter prompter;
    TessaviewServices services{prompter};
    TessaviewSessions sessions{services.Windows(), services.Io().Port(), services.LogFile(),
                               services.Io().Playback(), services.Io().Tap()};
    PtyReceiver receiver;
    TestNtripCaster caster;
};

TEST_F(TessaviewStartupRunTest, ConnectsThenStartsTheClientAndTheServerOnce) {
    const int sharePort = FreeTcpPort();
    TessaviewStartupRun run(Startup(sharePort), sessions.Connection(), sessions.Ntrip().Client(),
                            sessions.Ntrip().StartupSourcetableFetch(), sessions.Share(), sessions.Gpsd(),
                            prompter, "Tessaview");
    EXPECT_EQ(sessions.Ntrip().Client().Status().state, NtripClientState::kStopped)
        << "not before the connect";
    run.Begin();
    ASSERT_TRUE(PumpUntil([&] { return receiver.Protocol().RtcmCounts().wholeFrames == 1; }));
    EXPECT_TRUE(sessions.Connection().IsConnected());
    EXPECT_TRUE(sessions.Share().IsRunning());
    EXPECT_EQ(sessions.Share().Port(), sharePort);
    EXPECT_EQ(sessions.Share().Settings().address, "127.0.0.1");
    EXPECT_TRUE(prompter.questions.empty());

    // The user disconnects and connects again: nothing starts by itself.
    sessions.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return !sessions.Connection().IsConnected(); }));
    EXPECT_EQ(sessions.Ntrip().Client().Status().state, NtripClientState::kStopped);
    EXPECT_TRUE(sessions.Share().IsRunning()) << "the server keeps listening while the receiver is away";
    sessions.Connection().Connect();
    ASSERT_TRUE(PumpUntil([&] { return sessions.Connection().IsConnected(); }));
    PumpEvents();
    EXPECT_EQ(sessions.Ntrip().Client().Status().state, NtripClientState::kStopped);
    EXPECT_EQ(sessions.Share().Port(), sharePort);
    EXPECT_TRUE(prompter.questions.empty());
}

TEST_F(TessaviewStartupRunTest, AgainConnectsTheSameWayAndStartsTheClientAnewWhileTheServerListensOn) {
    const int sharePort = FreeTcpPort();
    TessaviewStartupRun run(Startup(sharePort), sessions.Connection(), sessions.Ntrip().Client(),
                            sessions.Ntrip().StartupSourcetableFetch(), sessions.Share(), sessions.Gpsd(),
                            prompter, "Tessaview");
    run.Again();
    PumpEvents();
    EXPECT_FALSE(sessions.Connection().IsConnected()) << "nothing to do again before a begin";
    run.Begin();
    ASSERT_TRUE(PumpUntil([&] { return receiver.Protocol().RtcmCounts().wholeFrames == 1; }));

    // The receiver went (the service saw it lost); connected again, the client feeds it anew.
    sessions.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return !sessions.Connection().IsConnected(); }));
    EXPECT_EQ(sessions.Ntrip().Client().Status().state, NtripClientState::kStopped);
    run.Again();
    ASSERT_TRUE(PumpUntil([&] { return receiver.Protocol().RtcmCounts().wholeFrames == 2; }));
    EXPECT_TRUE(sessions.Connection().IsConnected());
    EXPECT_EQ(sessions.Share().Port(), sharePort);
    EXPECT_TRUE(prompter.questions.empty()) << "the running server was not started twice";
}

TEST_F(TessaviewStartupRunTest, AServerThatCannotListenIsToldAndTheClientStillStarts) {
    BusyTcpPort busy;
    ASSERT_NE(busy.Port(), 0);
    TessaviewStartupRun run(Startup(busy.Port()), sessions.Connection(), sessions.Ntrip().Client(),
                            sessions.Ntrip().StartupSourcetableFetch(), sessions.Share(), sessions.Gpsd(),
                            prompter, "Tessaview");
    run.Begin();
    ASSERT_TRUE(PumpUntil([&] { return receiver.Protocol().RtcmCounts().wholeFrames == 1; }));
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text.rfind("The receiver's stream could not be shared: ", 0), 0u)
        << prompter.questions[0].text;
    EXPECT_EQ(prompter.questions[0].caption, "Tessaview");
    EXPECT_FALSE(sessions.Share().IsRunning());
}

TEST_F(TessaviewStartupRunTest, TheWebPageStartsWithTheServersAndOneThatCannotListenIsTold) {
    QtRepeatingTimer tick;
    TessaviewWeb web(services.Router(), services.Model(), sessions.Connection(), sessions.ReceiverPort(),
                     services.History().Live(), tick, sessions.SteadyTime(), MakeWebGate(sessions.SteadyTime()),
                     {"tessaview", "1.0", {}, {}});
    BusyTcpPort busy;
    ASSERT_NE(busy.Port(), 0);
    const int ports[] = {busy.Port(), int(FreeTcpPort())};
    for (const int port : ports) {
        TessaviewStartup startup = Startup(FreeTcpPort());
        startup.web = WebServiceSettings{};
        startup.web->server.port = port;
        TessaviewStartupRun run(startup, sessions.Connection(), sessions.Ntrip().Client(),
                                sessions.Ntrip().StartupSourcetableFetch(), sessions.Share(), sessions.Gpsd(),
                                prompter, "Tessaview");
        run.SetWeb(web);
        run.Begin();
        ASSERT_TRUE(PumpUntil([&] { return sessions.Share().IsRunning(); }));
        const bool busyPort = port == busy.Port();
        EXPECT_EQ(run.WebFailed(), busyPort);
        EXPECT_EQ(web.IsRunning(), !busyPort);
        if (busyPort) {
            ASSERT_EQ(prompter.questions.size(), 1u);
            EXPECT_EQ(prompter.questions[0].text.rfind("The web server could not start: ", 0), 0u)
                << prompter.questions[0].text;
        } else {
            EXPECT_EQ(web.Port(), port);
            EXPECT_EQ(prompter.questions.size(), 1u) << "no second question";
            // The page tells the link the run made.
            EXPECT_NE(web.StateJson().find("\"link\":{\"state\":\"connected\",\"device\":\"" +
                                           receiver.SlavePath() + "\""),
                      std::string::npos)
                << web.StateJson();
        }
        sessions.Disconnect();
        sessions.StopSharing();
        ASSERT_TRUE(PumpUntil([&] { return !sessions.Connection().IsConnected(); }));
    }
}

TEST_F(TessaviewStartupRunTest, APortThatWillNotOpenStartsNothing) {
    TessaviewStartup startup = Startup(FreeTcpPort());
    startup.port = "/dev/no-such-port";
    TessaviewStartupRun run(startup, sessions.Connection(), sessions.Ntrip().Client(),
                            sessions.Ntrip().StartupSourcetableFetch(), sessions.Share(), sessions.Gpsd(),
                            prompter, "Tessaview");
    run.Begin();
    ASSERT_TRUE(PumpUntil(
        [&] { return !sessions.Connection().Handshake().IsConnected() && sessions.Connection().IsIdle(); }));
    PumpEvents();
    EXPECT_EQ(sessions.Ntrip().Client().Status().state, NtripClientState::kStopped);
    EXPECT_FALSE(sessions.Share().IsRunning());
    EXPECT_EQ(caster.Accepted(), 0u);
    EXPECT_TRUE(prompter.questions.empty()) << "nothing tried to start";

    // The user then connects to the right port: the command line's client does not start.
    sessions.Connection().SetSerialPort(SerialPortChoice{receiver.SlavePath(), "None", false, false});
    sessions.Connection().Connect();
    ASSERT_TRUE(PumpUntil([&] { return sessions.Connection().IsConnected(); }));
    PumpEvents();
    EXPECT_EQ(sessions.Ntrip().Client().Status().state, NtripClientState::kStopped);
    EXPECT_FALSE(sessions.Share().IsRunning());
}

struct SourcetableCase {
    const char* name;
    std::string records;
    bool gga;
};

class TessaviewStartupRunGgaTest : public TessaviewStartupRunTest,
                                   public ::testing::WithParamInterface<SourcetableCase> {};

TEST_P(TessaviewStartupRunGgaTest, TheDefaultGgaGoesUnlessTheSourcetableSaysTheMountpointNeedsNone) {
    caster.SetSourcetable(GetParam().records);
    TessaviewStartup startup = Startup(FreeTcpPort());
    startup.share.reset();
    startup.ntrip->sendGga = true;
    startup.ntrip->waitForPosition = false;
    startup.ntrip->ggaIntervalS = 1;
    startup.ggaAsTheSourcetableSays = true;
    TessaviewStartupRun run(startup, sessions.Connection(), sessions.Ntrip().Client(),
                            sessions.Ntrip().StartupSourcetableFetch(), sessions.Share(), sessions.Gpsd(),
                            prompter, "Tessaview");
    run.Begin();
    ASSERT_TRUE(PumpUntil([&] { return sessions.Connection().IsConnected(); }));
    receiver.SendBurst("PVT1B", 1);
    ASSERT_TRUE(PumpUntil([&] {
        return receiver.Protocol().RtcmCounts().wholeFrames == 1 && sessions.Ntrip().Position().LatestFix();
    }));
    if (GetParam().gga) {
        EXPECT_TRUE(PumpUntil([&] { return !caster.GgaSentences().empty(); }));
    } else {
        // Longer than the GGA's interval with a position to send.
        PumpFor(std::chrono::milliseconds(2500));
        EXPECT_TRUE(caster.GgaSentences().empty()) << caster.GgaSentences().front();
    }
    EXPECT_TRUE(prompter.questions.empty());
}

// Presses "Get list" on another caster the moment the receiver answers, while the command line
// still reads its own caster's list.
class GetListOnConnect : public ConnectionSessionObserver {
  public:
    GetListOnConnect(ConnectionSession& connection, NtripSourcetableFetch& fetch, int port)
        : connection_(connection), fetch_(fetch), port_(port) {
        connection_.AddObserver(this);
    }
    ~GetListOnConnect() override { connection_.RemoveObserver(this); }

    void ConnectionChanged(const ConnectionState&, ConnectionChange change) override {
        if (change != ConnectionChange::kLinkMade) return;
        NtripCaster other;
        other.host = "127.0.0.1";
        other.port = port_;
        fetch_.Fetch(other, 2, [](const NtripSourcetableResult&) {});
    }

  private:
    ConnectionSession& connection_;
    NtripSourcetableFetch& fetch_;
    const int port_;
};

TEST_F(TessaviewStartupRunTest, GetListWhileTheCommandLineReadsItsListLeavesItsClientToStart) {
    caster.SetSourcetable(
        "STR;MOUNT;Vrs;RTCM 3.2;1074(1);2;GPS;NET;DEU;48.10;11.50;1;1;sNTRIP;none;B;N;2400;\r\n");
    TessaviewStartup startup = Startup(FreeTcpPort());
    startup.share.reset();
    startup.ntrip->sendGga = true;
    startup.ntrip->waitForPosition = false;
    startup.ggaAsTheSourcetableSays = true;
    TessaviewStartupRun run(startup, sessions.Connection(), sessions.Ntrip().Client(),
                            sessions.Ntrip().StartupSourcetableFetch(), sessions.Share(), sessions.Gpsd(),
                            prompter, "Tessaview");
    // Told after the run, so the run's look-up is under way when the user asks for a list.
    BusyTcpPort silentCaster;
    GetListOnConnect getList(sessions.Connection(), sessions.Ntrip().SourcetableFetch(), silentCaster.Port());
    run.Begin();
    ASSERT_TRUE(PumpUntil([&] { return receiver.Protocol().RtcmCounts().wholeFrames == 1; }));
    EXPECT_TRUE(sessions.Ntrip().SourcetableFetch().IsRunning()) << "the user's list is still awaited";
    EXPECT_TRUE(prompter.questions.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TessaviewStartupRunGgaTest,
    ::testing::Values(
        SourcetableCase{
            "ListedWithoutNmea",
            "STR;MOUNT;Base;RTCM 3.2;1074(1);2;GPS;NET;DEU;48.10;11.50;0;0;sNTRIP;none;B;N;2400;\r\n", false},
        SourcetableCase{
            "ListedWithNmea",
            "STR;MOUNT;Vrs;RTCM 3.2;1074(1);2;GPS;NET;DEU;48.10;11.50;1;1;sNTRIP;none;B;N;2400;\r\n", true},
        SourcetableCase{
            "NotListed",
            "STR;OTHER;Base;RTCM 3.2;1074(1);2;GPS;NET;DEU;48.10;11.50;0;0;sNTRIP;none;B;N;2400;\r\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
