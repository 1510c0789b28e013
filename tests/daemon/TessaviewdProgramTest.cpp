// tessaviewd started as systemd would start it, on the simulated receiver: no display, a notify
// socket, a log folder, the gpsd server read by gpspipe and the TCP share at once; an unplug and a
// re-plug of the receiver; SIGHUP after the log was moved away; SIGTERM with the log whole; the
// receiver as a base, its caster feeding a second service's receiver, and a survey-in.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/CQZTFlexIOZephStreamProc.h"
#include "message/Rtcm3Framer.h"
#include "tests/daemon/MappedFiles.h"
#include "tests/daemon/NotifySocket.h"
#include "tests/daemon/TessaviewdFixture.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimIdentityCommands.h"
#include "tests/sim/SimRtcmInput.h"
#include "tests/sim/SimStandardOutputs.h"
#include "tests/sim/SocketReceiver.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/PvtPayload.h"
#include "tests/support/RtcmCountedText.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/ShareTestClient.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/supportnet/TestCertificates.h"
#include "tests/supportnet/TestNtripCaster.h"

namespace {

constexpr char kGpspipe[] = "/usr/bin/gpspipe";

// What our caster answers an NTRIP 1 client before the mountpoint's frames.
const std::string kCasterAnswer = "ICY 200 OK\r\n";

// Asks our caster for the mountpoint as an NTRIP 1 client; true once it answered and sent no more.
bool JoinedCaster(ShareTestClient& client, const std::string& mount) {
    if (!client.Connected() ||
        !client.Send("GET /" + mount + " HTTP/1.0\r\nUser-Agent: NTRIP TessaviewTest/1.0\r\n\r\n"))
        return false;
    const bool answered = WaitUntil([&] {
        client.Pump();
        return client.Received().size() >= kCasterAnswer.size();
    });
    return answered && client.Received() == kCasterAnswer;
}

TEST_F(TessaviewdProgramTest, WithNoDisplayNotifiesLogsAndServesGpsdAndTheTcpShareAtOnce) {
    if (access(kGpspipe, X_OK) != 0)
        GTEST_SKIP() << "gpspipe is not installed (apt-get install gpsd-clients)";
    PtyReceiver receiver;
    const std::string logs = scratch.PathOf("logs");
    std::filesystem::create_directory(logs);
    const std::string gpsd = "127.0.0.1:" + std::to_string(FreeTcpPort());
    const int sharePort = FreeTcpPort();
    Start({"--port", receiver.SlavePath(), "--log", logs, "--gpsd", gpsd, "--serve-tcp",
           std::to_string(sharePort)});
    ASSERT_TRUE(WaitUntil([&] { return notify.CountHolding("READY=1") == 1; })) << Printed();
    EXPECT_NE(Printed().find("tessaviewd: the receiver on " + receiver.SlavePath() + " answered\n"),
              std::string::npos)
        << Printed();

    ShareTestClient share(sharePort);
    ASSERT_TRUE(share.Connected());
    RunningChildProcess gpspipe({kGpspipe, "-w", "-n", "10", gpsd});
    ASSERT_TRUE(gpspipe.Started()) << gpspipe.Error();
    std::vector<std::string> lines;
    ASSERT_TRUE(WaitFeeding(receiver, [&] {
        std::string line;
        while (lines.size() < 10 && gpspipe.ReadLine(&line, 10)) lines.push_back(line);
        share.Pump();
        return lines.size() == 10;
    })) << Printed();
    EXPECT_TRUE(lines[0].starts_with("{\"class\":\"VERSION\"")) << lines[0];
    size_t tpvs = 0;
    for (const std::string& line : lines) tpvs += line.starts_with("{\"class\":\"TPV\"") ? 1 : 0;
    EXPECT_GE(tpvs, 1u);
    EXPECT_EQ(gpspipe.Wait(kHangGuardMs), 0);
    // The share's client got the same stream meanwhile.
    ASSERT_TRUE(WaitFeeding(receiver, [&] {
        share.Pump();
        return share.Received().find("[PVT1B]") != std::string::npos;
    }));
    ASSERT_TRUE(WaitFeeding(receiver, [&] {
        share.Pump();
        return notify.CountHolding("STATUS=receiving, ") > 0 && notify.CountHolding("1 TCP client") > 0;
    })) << Printed();
    EXPECT_GE(notify.CountHolding("WATCHDOG=1"), 2u);
    // Without its web page nor TLS it never loaded the web server's library, GnuTLS under it, nor OpenSSL.
    const std::string mapped = MappedFiles(program->Pid());
    EXPECT_NE(mapped.find("/libc.so"), std::string::npos) << mapped;
    for (const char* later : {"/libmicrohttpd.so", "/libgnutls.so", "/libssl.so", "/libcrypto.so"})
        EXPECT_EQ(mapped.find(later), std::string::npos) << later;

    const std::filesystem::path log = std::filesystem::path(logs) / "LOG.DAT";
    ASSERT_TRUE(WaitFeeding(receiver, [&] { return FramesOf(log).pvtFrames >= 5; }));
    EXPECT_EQ(Terminate(), 0) << Printed();
    EXPECT_EQ(notify.CountHolding("STOPPING=1"), 1u);
    const LogFrames frames = FramesOf(log);
    EXPECT_EQ(frames.framedBytes, frames.size);
    EXPECT_GE(frames.pvtFrames, 5u);
    // Every line it printed is one of its own.
    const std::string printed = Printed();
    for (size_t start = 0; start < printed.size(); start = printed.find('\n', start) + 1)
        EXPECT_EQ(printed.compare(start, 12, "tessaviewd: "), 0) << printed.substr(start, 80);
}

// The simulated receiver as a base on our caster, and a second service that feeds its own
// simulated receiver from that caster with its NTRIP client; the test's own client of the caster
// sees what the caster served.
TEST_F(TessaviewdProgramTest, AsABaseItsCasterFeedsASecondServicesReceiverEveryFrameWhole) {
    PtyReceiver base;
    PtyReceiver rover;
    const int casterPort = FreeTcpPort();
    const std::string mount = "127.0.0.1:" + std::to_string(casterPort) + "/ROOF";
    Start(
        {"--port", base.SlavePath(), "--base-position", "46.947456,7.440462,603.25,1.5", "--caster", mount});
    ASSERT_TRUE(WaitUntil([&] { return notify.CountHolding("READY=1") == 1; })) << Printed();
    ASSERT_TRUE(WaitUntil([&] {
        return TimesPrinted(
                   "tessaviewd: base: position 46.94745600, 7.44046200, 603.250 m, antenna height "
                   "1.5000 m\n") == 1 &&
               TimesPrinted("tessaviewd: base: Caster " + mount + ", 0 clients\n") == 1;
    })) << Printed();
    ShareTestClient client(casterPort);
    ASSERT_TRUE(JoinedCaster(client, "ROOF"));

    const TempDirectory roverFiles;
    std::unique_ptr<RunningChildProcess> roverService;
    {
        // The second service tells systemd nothing: the socket is the base's.
        const ScopedVariable noNotify{"NOTIFY_SOCKET", std::nullopt};
        roverService = std::make_unique<RunningChildProcess>(
            std::vector<std::string>{TESSAVIEWD_BINARY, "--port", rover.SlavePath(), "--ntrip",
                                     "ntrip://" + mount, "--ntrip-gga", "off"},
            roverFiles.PathOf("stderr.txt"));
    }
    ASSERT_TRUE(roverService->Started()) << roverService->Error();
    ASSERT_TRUE(WaitUntil([&] { return notify.CountHolding(", base position set, 2 caster clients") > 0; }))
        << Printed() << ReadFileBytes(roverFiles.PathOf("stderr.txt"));
    EXPECT_EQ(TimesPrinted("tessaviewd: base: Caster " + mount + ", 2 clients\n"), 1u) << Printed();

    // The GPS almanac gives the leap seconds GLONASS's epoch time needs; then measurements of
    // several epochs: the station messages first, then an MSM per system each.
    base.SendBurst("ALM1B", 1);
    constexpr uint64_t kFrames = 40;
    ASSERT_TRUE(WaitUntil([&] {
        if (rover.Protocol().RtcmCounts().wholeFrames >= kFrames) return true;
        base.SendBurst("MEAS1B", 5);
        usleep(20000);
        return false;
    })) << Printed()
        << ReadFileBytes(roverFiles.PathOf("stderr.txt"));
    // Both had every frame from the first: the receiver took the caster's stream whole, byte for byte.
    ASSERT_TRUE(WaitUntil([&] {
        client.Pump();
        return client.Received().substr(kCasterAnswer.size()) ==
               rover.Protocol().RtcmCounts().wholeFrameBytes;
    })) << client.Received().size() - kCasterAnswer.size()
        << " bytes served, " << rover.Protocol().RtcmCounts().wholeFrameBytes.size() << " taken whole";
    const SimRtcmCounts counts = rover.Protocol().RtcmCounts();
    EXPECT_EQ(counts.brokenFrames, 0u);
    for (const int message : {1006, 1033, 1077, 1087})
        EXPECT_GE(counts.messageCounts.count(message), 1u) << message;
    roverService->Signal(SIGTERM);
    EXPECT_EQ(roverService->Wait(int(kGenerousDeadline.count())), 0);
    EXPECT_EQ(Terminate(), 0) << Printed();
}

// A base that logs nothing still describes its receiver: tessaviewd asks the receiver for its
// product and serial number and its ephemerides itself, so the caster's 1033 names the receiver
// and a 1019 goes out although the receiver was never told to send an ephemeris.
TEST_F(TessaviewdProgramTest, AsABaseWithoutALogIts1033NamesTheReceiverAndEphemeridesGoOut) {
    PtyReceiver base;
    AnswerVersionsByComponent(base.Protocol());
    const int casterPort = FreeTcpPort();
    const std::string mount = "127.0.0.1:" + std::to_string(casterPort) + "/ROOF";
    Start({"--port", base.SlavePath(), "--base-position", "46.947456,7.440462,603.25,1.5", "--caster", mount});
    ASSERT_TRUE(WaitUntil([&] { return TimesPrinted("tessaviewd: base: Caster " + mount + ", 0 clients\n") == 1; }))
        << Printed();
    ShareTestClient client(casterPort);
    ASSERT_TRUE(JoinedCaster(client, "ROOF"));
    for (const char* request : {"[PRODUCTINFO]\r\n", "[VERSION]\r\n"})
        ASSERT_TRUE(base.Protocol().WaitForLine(request, int(kGenerousDeadline.count()))) << request << Printed();
    ASSERT_TRUE(base.Protocol().WaitForLine("[OUTPUT]EPHEM1B,ONCE\r\n", int(kGenerousDeadline.count())))
        << Printed();

    base.SendBurst("ALM1B", 1);
    Rtcm3Framer framer;
    size_t read = kCasterAnswer.size();
    std::optional<Rtcm1033ReceiverTexts> described;
    bool ephemerisSent = false;
    ASSERT_TRUE(WaitUntil([&] {
        base.SendBurst("MEAS1B", 1);
        client.Pump();
        framer.Feed(std::string_view(client.Received()).substr(read), [&](std::string_view frame, int number) {
            if (number == 1019) ephemerisSent = true;
            if (number != 1033) return;
            described = ReadReceiverTexts1033(frame.substr(
                Rtcm3Framer::kHeaderBytes, frame.size() - Rtcm3Framer::kHeaderBytes - Rtcm3Framer::kCrcBytes));
        });
        read = client.Received().size();
        return described && !described->receiverType.empty() && !described->firmware.empty() && ephemerisSent;
    })) << Printed() << (described ? " 1033 receiver type \"" + described->receiverType + "\"" : " no 1033");
    // "[PRODUCTINFO]VERIDON,12345", "[VERSION]NAV, 1.04.2".
    EXPECT_EQ(described->receiverType, "VERIDON");
    EXPECT_EQ(described->serial, "12345");
    EXPECT_EQ(described->firmware, "1.04.2");
    EXPECT_EQ(framer.BrokenFrames(), 0u);
    EXPECT_EQ(Terminate(), 0) << Printed();
}

// A base on a roof as the README sets it up: the caster on every interface with a users file, both
// from the configuration file; RTKLIB's str2str on another address of this computer gets the
// base's frames with the right password and nothing with a wrong one, and no password is printed.
TEST_F(TessaviewdProgramTest, ItsCasterOnAllInterfacesLetsRoversFromAnotherAddressInWithTheUsersFile) {
    PtyReceiver base;
    // "rover" with the password "s3cret", as `openssl passwd -6 -salt abcdefgh s3cret` makes it.
    const std::string users = scratch.Write(
        "caster-users",
        "rover:$6$abcdefgh$Z7KfoKnKTSZrzo5VZ0YubGLQOj9ov6sHo9TmE3zIU/LHKhpE30zCnZ0mcIXYf9r9rQ4DYaXoxAFSPFlcWdxjB.\n");
    const int casterPort = FreeTcpPort();
    const std::string caster = "0.0.0.0:" + std::to_string(casterPort) + "/ROOF";
    const std::string config =
        scratch.Write("roof.conf", "caster=" + caster + "\ncaster-users=" + users + "\nbase-position=46.947456,7.440462,603.25,1.5\n");
    Start({"--port", base.SlavePath(), "--config", config});
    ASSERT_TRUE(WaitUntil([&] { return TimesPrinted("tessaviewd: base: Caster " + caster + ", 0 clients\n") == 1; }))
        << Printed();

    const std::string where = "127.0.0.2:" + std::to_string(casterPort) + "/ROOF";
    RunningChildProcess wrong({"str2str", "-in", "ntrip://rover:guess@" + where, "-out",
                               "file://" + scratch.PathOf("wrong.rtcm3")},
                              scratch.PathOf("wrong.log"));
    if (!wrong.Started()) GTEST_SKIP() << "str2str is not installed (Debian package rtklib)";
    RunningChildProcess right({"str2str", "-in", "ntrip://rover:s3cret@" + where, "-out",
                               "file://" + scratch.PathOf("right.rtcm3")},
                              scratch.PathOf("right.log"));
    ASSERT_TRUE(WaitUntil([&] { return notify.CountHolding(", base position set, 1 caster client") > 0; }))
        << Printed();
    base.SendBurst("ALM1B", 1);
    const auto wholeFrames = [&](const std::string& name) {
        const std::string path = scratch.PathOf(name);
        if (!std::filesystem::exists(path)) return 0;
        int frames = 0;
        Rtcm3Framer framer;
        framer.Feed(ReadFileBytes(path), [&](std::string_view, int) { ++frames; });
        return frames;
    };
    ASSERT_TRUE(WaitUntil([&] {
        if (wholeFrames("right.rtcm3") >= 10) return true;
        base.SendBurst("MEAS1B", 5);
        usleep(20000);
        return false;
    })) << Printed();
    EXPECT_EQ(wholeFrames("wrong.rtcm3"), 0);
    EXPECT_EQ(Printed().find("s3cret"), std::string::npos) << Printed();
    EXPECT_EQ(Terminate(), 0) << Printed();
}

TEST_F(TessaviewdProgramTest, ASurveyInStartsAndTheCasterServesNothingBeforeItGivesAPosition) {
    PtyReceiver receiver;
    // A 3D solution, of the kind a survey counts.
    receiver.Protocol().AddOutput("PVT1B", 0, [] {
        PvtFullValues fix = SimRestingFix();
        fix.navMode = 2;
        return PvtFullPayload(fix);
    });
    const int casterPort = FreeTcpPort();
    Start({"--port", receiver.SlavePath(), "--survey-in", "1,0.5", "--caster",
           std::to_string(casterPort) + "/ROOF"});
    ASSERT_TRUE(WaitUntil([&] { return notify.CountHolding("READY=1") == 1; })) << Printed();
    ASSERT_TRUE(WaitUntil([&] {
        return TimesPrinted("tessaviewd: base: surveying in, 0 solutions, 1 min left\n") == 1;
    })) << Printed();
    ShareTestClient client(casterPort);
    ASSERT_TRUE(JoinedCaster(client, "ROOF"));
    // Measurements, each followed by a solution the survey counts: once it counted one, the
    // measurements before it found no position.
    ASSERT_TRUE(WaitUntil([&] {
        const size_t counting = notify.CountHolding("surveying in (") -
                                notify.CountHolding("surveying in (0 solutions") -
                                notify.CountHolding("surveying in (no 3D fix yet");
        if (counting > 0 && notify.CountHolding("1 caster client") > 0) return true;
        receiver.SendBurst("MEAS1B", 1);
        receiver.SendBurst("PVT1B", 1);
        usleep(20000);
        return false;
    })) << Printed();
    EXPECT_EQ(Terminate(), 0) << Printed();
    // The connection closed with the service: all the caster sent is at hand.
    ASSERT_TRUE(WaitUntil([&] { return !client.Pump(); }));
    EXPECT_EQ(client.Received().size(), kCasterAnswer.size()) << "the caster sent more than its answer";
}

// The receiver's port as udev names it, a link that comes and goes with the adapter.
class ReplugTest : public TessaviewdProgramTest {
  protected:
    void Plug() {
        receiver = std::make_unique<PtyReceiver>();
        std::filesystem::remove(port);
        std::filesystem::create_symlink(receiver->SlavePath(), port);
    }
    void Unplug() {
        ASSERT_TRUE(receiver->HangUp());
        std::filesystem::remove(port);
    }

    const std::string port = scratch.PathOf("ttyUSB-receiver");
    std::unique_ptr<PtyReceiver> receiver;
};

TEST_F(ReplugTest, AnUnpluggedReceiverIsOpenedAgainOncePluggedBack) {
    Plug();
    const int gpsdPort = FreeTcpPort();
    Start({"--port", port, "--gpsd", std::to_string(gpsdPort)});
    const std::string answered = "tessaviewd: the receiver on " + port + " answered\n";
    ASSERT_TRUE(WaitUntil([&] { return TimesPrinted(answered) == 1; })) << Printed();
    Unplug();
    ASSERT_TRUE(WaitUntil([&] {
        return TimesPrinted("tessaviewd: the receiver on " + port + " was lost\n") == 1;
    })) << Printed();
    ASSERT_TRUE(WaitUntil([&] { return notify.CountHolding("STATUS=receiver lost, opening " + port) > 0; }));
    Plug();
    ASSERT_TRUE(WaitUntil([&] { return TimesPrinted(answered) == 2; })) << Printed();
    // The gpsd server listened all along, and READY came once.
    EXPECT_TRUE(ShareTestClient(gpsdPort).Connected());
    EXPECT_EQ(notify.CountHolding("READY=1"), 1u);
    EXPECT_EQ(Terminate(), 0) << Printed();
}

// What the web page's state says now: GET /api/v1/state through curl; empty when it failed.
std::string WebState(const TempDirectory& scratch, int webPort) {
    const std::string out = scratch.PathOf("state.json");
    const ChildProcessResult run = RunChildProcess(
        {"curl", "-sf", "--max-time", "10", "http://127.0.0.1:" + std::to_string(webPort) + "/api/v1/state"}, out);
    return run.exitStatus == 0 ? ReadFileBytes(out) : std::string();
}

bool Holds(const std::string& json, const std::string& part) { return json.find(part) != std::string::npos; }

TEST_F(ReplugTest, TheWebPageShowsAnUnpluggedReceiverLostAndLiveAgainOncePluggedBack) {
    if (access("/usr/bin/curl", X_OK) != 0) GTEST_SKIP() << "curl is not installed (apt-get install curl)";
    Plug();
    const int webPort = FreeTcpPort();
    Start({"--port", port, "--web", "127.0.0.1:" + std::to_string(webPort)});
    const std::string live = "\"stale\":false,\"link\":{\"state\":\"connected\"";
    std::string state;
    ASSERT_TRUE(WaitFeeding(*receiver, [&] { return Holds(state = WebState(scratch, webPort), live); })) << state;
    Unplug();
    ASSERT_TRUE(WaitUntil([&] {
        return Holds(state = WebState(scratch, webPort), "\"stale\":true,\"link\":{\"state\":\"lost\"");
    })) << state;
    EXPECT_FALSE(Holds(state, "\"fix\":null")) << "the last fix stays, for the page to grey";
    Plug();
    ASSERT_TRUE(WaitFeeding(*receiver, [&] { return Holds(state = WebState(scratch, webPort), live); })) << state;
    EXPECT_EQ(Terminate(), 0) << Printed();
}

TEST_F(ReplugTest, WithExitOnLossAnUnpluggedReceiverEndsTheServiceWithStatusOne) {
    Plug();
    Start({"--port", port, "--exit-on-loss"});
    ASSERT_TRUE(WaitUntil([&] { return notify.CountHolding("READY=1") == 1; })) << Printed();
    Unplug();
    EXPECT_EQ(program->Wait(int(kGenerousDeadline.count())), 1) << Printed();
    EXPECT_NE(Printed().find("tessaviewd: the receiver on " + port + " was lost\n"), std::string::npos);
}

// A server of the second service and what it says when the first one's gpsd server has the port.
struct RivalServer {
    const char* name;
    const char* option;
    const char* suffix;  // after the port
    const char* reason;
};

class RivalServerTest : public TessaviewdProgramTest, public ::testing::WithParamInterface<RivalServer> {};

TEST_P(RivalServerTest, AServerThatCannotListenEndsTheServiceWithStatusOneAndItsReason) {
    PtyReceiver first;
    PtyReceiver second;
    const int gpsdPort = FreeTcpPort();
    Start({"--port", first.SlavePath(), "--gpsd", std::to_string(gpsdPort)});
    ASSERT_TRUE(WaitUntil([&] { return notify.CountHolding("READY=1") == 1; })) << Printed();
    // A second service asked for the same port.
    TempDirectory other;
    RunningChildProcess rival({TESSAVIEWD_BINARY, "--port", second.SlavePath(), GetParam().option,
                               std::to_string(gpsdPort) + GetParam().suffix},
                              other.PathOf("stderr.txt"));
    ASSERT_TRUE(rival.Started()) << rival.Error();
    EXPECT_EQ(rival.Wait(int(kGenerousDeadline.count())), 1);
    EXPECT_NE(ReadFileBytes(other.PathOf("stderr.txt")).find(std::string("tessaviewd: ") + GetParam().reason),
              std::string::npos)
        << ReadFileBytes(other.PathOf("stderr.txt"));
    EXPECT_EQ(Terminate(), 0) << Printed();
}

INSTANTIATE_TEST_SUITE_P(
    Servers, RivalServerTest,
    ::testing::Values(RivalServer{"Gpsd", "--gpsd", "", "The gpsd server could not start: "},
                      RivalServer{"Caster", "--caster", "/ROOF", "The caster could not start: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TessaviewdProgramTest, SighupOpensTheLogAgainAfterItWasMovedAway) {
    PtyReceiver receiver;
    const std::filesystem::path logs = scratch.Path() / "logs";
    std::filesystem::create_directory(logs);
    Start({"--port", receiver.SlavePath(), "--log", logs.string()});
    const std::filesystem::path log = logs / "LOG.DAT";
    const std::filesystem::path rotated = logs / "LOG.DAT.1";
    ASSERT_TRUE(WaitFeeding(receiver, [&] { return FramesOf(log).pvtFrames >= 3; })) << Printed();
    std::filesystem::rename(log, rotated);
    ASSERT_TRUE(program->Signal(SIGHUP));
    ASSERT_TRUE(WaitUntil([&] { return TimesPrinted("opened again") == 1; })) << Printed();
    ASSERT_TRUE(WaitFeeding(receiver, [&] { return FramesOf(log).pvtFrames >= 3; })) << Printed();
    const size_t rotatedSize = std::filesystem::file_size(rotated);
    EXPECT_EQ(Terminate(), 0) << Printed();
    // Nothing more went to the moved file; both hold whole frames only.
    EXPECT_EQ(std::filesystem::file_size(rotated), rotatedSize);
    for (const std::filesystem::path& file : {log, rotated}) {
        const LogFrames frames = FramesOf(file);
        EXPECT_EQ(frames.framedBytes, frames.size) << file;
    }
}

TEST_F(TessaviewdProgramTest,
       TheConfigurationFileGivesTheSwitchesTheCommandLineDoesNotAndNoPasswordIsPrinted) {
    PtyReceiver receiver;
    const int gpsdPort = FreeTcpPort();
    const std::string config = scratch.Write("roof.conf",
                                             "# the roof's receiver\n"
                                             "port=/dev/no-such-receiver\n"
                                             "gpsd = 127.0.0.1:" +
                                                 std::to_string(gpsdPort) +
                                                 "\n"
                                                 "ntrip=ntrip://ann:s3cretPW@127.0.0.1:1/MOUNT\n"
                                                 "ntrip-gga=off\n"
                                                 "ntrip-server=ntrip://base@127.0.0.1:1/ROOF\n"
                                                 "base-position=46.947456,7.440462,603.25\n");
    const ScopedVariable serverPassword{"TESSAVIEW_NTRIP_SERVER_PASSWORD", "s3cretBasePW"};
    Start({"--config", config, "--port", receiver.SlavePath()});
    ASSERT_TRUE(WaitUntil([&] { return notify.CountHolding("READY=1") == 1; })) << Printed();
    EXPECT_TRUE(ShareTestClient(gpsdPort).Connected());
    ASSERT_TRUE(WaitUntil([&] {
        return TimesPrinted("tessaviewd: NTRIP MOUNT: retrying") > 0 &&
               TimesPrinted("tessaviewd: base: NTRIP server Retrying: ") > 0;
    })) << Printed();
    EXPECT_EQ(Terminate(), 0);
    for (const char* password : {"s3cretPW", "s3cretBasePW"})
        EXPECT_EQ(Printed().find(password), std::string::npos) << Printed();
    // Each line has the program's name once.
    EXPECT_EQ(TimesPrinted("tessaviewd: tessaviewd:"), 0) << Printed();
}

// Two pushes at once: a caster that refuses the password is asked again slowly and stays in the
// status line with why; a friend's NTRIP 1 caster gets its own message set meanwhile.
TEST_F(TessaviewdProgramTest, PushesToTwoCastersAndARefusedOneStaysInTheStatusWithWhy) {
    PtyReceiver receiver;
    TestNtripCaster network;
    network.RequireCredentials("base", "right");
    TestNtripCaster friends;
    // NTRIP 1 servers give the password alone; its clients, the user too.
    friends.RequireCredentials("rover", "pw1");
    friends.RelayUploads();
    Start({"--port", receiver.SlavePath(), "--base-position", "46.947456,7.440462,603.25,1.5",
           "--ntrip-server", "ntrip://base:wrongPW@127.0.0.1:" + std::to_string(network.Port()) + "/ROOF",
           "--ntrip-server", "ntrip1://:pw1@127.0.0.1:" + std::to_string(friends.Port()) + "/OLD?msm=4"});
    ASSERT_TRUE(WaitUntil([&] { return notify.CountHolding("READY=1") == 1; })) << Printed();
    ASSERT_TRUE(WaitFeeding(receiver, [&] {
        return notify.CountHolding(
                   ", NTRIP server retrying in 60 s (wrong user or password), NTRIP server 2 sending") > 0;
    })) << Printed();
    EXPECT_EQ(
        TimesPrinted("tessaviewd: base: NTRIP server Retrying: wrong user or password; next try in 60 s\n"),
        1u)
        << Printed();
    EXPECT_TRUE(friends.Requests().front().starts_with("SOURCE pw1 /OLD\r\n")) << friends.Requests().front();
    const auto countOf = [&](int message) {
        Rtcm3Framer framer;
        int count = 0;
        framer.Feed(friends.Uploaded("OLD"),
                    [&](std::string_view, int number) { count += number == message; });
        return count;
    };
    receiver.SendBurst("ALM1B", 1);
    ASSERT_TRUE(WaitUntil([&] {
        if (countOf(1074) >= 3) return true;
        receiver.SendBurst("MEAS1B", 1);
        usleep(20000);
        return false;
    })) << Printed();
    EXPECT_EQ(countOf(1077), 0);
    EXPECT_EQ(network.Uploaded("ROOF"), "");
    // RTKLIB's str2str, a rover's side, reads the friend's mountpoint: every byte pushed, whole frames.
    const std::string copy = scratch.PathOf("friend.rtcm3");
    RunningChildProcess str2str(
        {"str2str", "-in", "ntrip://rover:pw1@127.0.0.1:" + std::to_string(friends.Port()) + "/OLD", "-out",
         "file://" + copy},
        scratch.PathOf("str2str.err"));
    if (!str2str.Started()) GTEST_SKIP() << "str2str is not installed (Debian package rtklib)";
    const std::string pushed = friends.Uploaded("OLD");
    ASSERT_TRUE(WaitUntil([&] {
        return std::filesystem::exists(copy) && std::filesystem::file_size(copy) >= pushed.size();
    })) << ReadFileBytes(scratch.PathOf("str2str.err"));
    EXPECT_TRUE(ReadFileBytes(copy).starts_with(pushed));
    EXPECT_EQ(Terminate(), 0);
    for (const char* password : {"wrongPW", "pw1"})
        EXPECT_EQ(Printed().find(password), std::string::npos) << Printed();
}

// OpenSSL, not loaded at start, is loaded for the first TLS link: a push over TLS to a caster whose
// certificate the system's trust (here the test CA, through SSL_CERT_FILE) vouches for arrives whole.
TEST_F(TessaviewdProgramTest, PushesOverTlsWithOpenSslLoadedForTheLink) {
    const TestCertificates certificates;
    ASSERT_TRUE(certificates.Error().empty()) << certificates.Error();
    const ScopedVariable trust{"SSL_CERT_FILE", certificates.CaFile()};
    PtyReceiver receiver;
    TestNtripCaster caster(certificates.Server());
    caster.RequireCredentials("base", "pw");
    caster.RelayUploads();
    Start({"--port", receiver.SlavePath(), "--base-position", "46.947456,7.440462,603.25,1.5", "--ntrip-server",
           "ntrips://base:pw@127.0.0.1:" + std::to_string(caster.Port()) + "/ROOF"});
    ASSERT_TRUE(WaitUntil([&] { return notify.CountHolding("READY=1") == 1; })) << Printed();
    const auto framesOf = [&](int message) {
        Rtcm3Framer framer;
        int count = 0;
        framer.Feed(caster.Uploaded("ROOF"), [&](std::string_view, int number) { count += number == message; });
        return count;
    };
    receiver.SendBurst("ALM1B", 1);
    ASSERT_TRUE(WaitUntil([&] {
        if (framesOf(1077) >= 3) return true;
        receiver.SendBurst("MEAS1B", 1);
        usleep(20000);
        return false;
    })) << Printed();
    EXPECT_NE(MappedFiles(program->Pid()).find("/libssl.so"), std::string::npos);
    EXPECT_EQ(Terminate(), 0) << Printed();
}

class NetworkReceiverTest : public TessaviewdProgramTest,
                            public ::testing::WithParamInterface<SocketReceiver::Transport> {};

TEST_P(NetworkReceiverTest, AReceiverOnTheNetworkAnswersAndServesGpsd) {
    SocketReceiver receiver(GetParam());
    const bool udp = GetParam() == SocketReceiver::Transport::kUdp;
    const std::string address = "127.0.0.1:" + std::to_string(receiver.Port());
    const int gpsdPort = FreeTcpPort();
    Start({udp ? "--udp" : "--tcp", address, "--gpsd", std::to_string(gpsdPort)});
    ASSERT_TRUE(WaitUntil([&] { return notify.CountHolding("READY=1") == 1; })) << Printed();
    EXPECT_NE(Printed().find(std::string("tessaviewd: the receiver on ") + (udp ? "udp://" : "tcp://") +
                             address + " answered\n"),
              std::string::npos)
        << Printed();
    EXPECT_TRUE(ShareTestClient(gpsdPort).Connected());
    EXPECT_EQ(Terminate(), 0) << Printed();
}

INSTANTIATE_TEST_SUITE_P(Transports, NetworkReceiverTest,
                         ::testing::Values(SocketReceiver::Transport::kTcp, SocketReceiver::Transport::kUdp),
                         [](const auto& info) {
                             return info.param == SocketReceiver::Transport::kTcp ? "Tcp" : "Udp";
                         });

struct BadServiceArguments {
    const char* name;
    std::vector<std::string> arguments;
    const char* config;  // the --config file's text; null: none
    const char* message;
};

class TessaviewdBadArgumentTest : public ::testing::TestWithParam<BadServiceArguments> {};

TEST_P(TessaviewdBadArgumentTest, EndsWithOneLineAndStatusTwo) {
    TempDirectory scratch;
    std::vector<std::string> command = {TESSAVIEWD_BINARY};
    command.insert(command.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    if (GetParam().config)
        command.insert(command.end(), {"--config", scratch.Write("bad.conf", GetParam().config)});
    const ChildProcessResult run =
        RunChildProcess(command, scratch.PathOf("out.txt"), scratch.PathOf("err.txt"));
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.exitStatus, 2);
    std::string message = GetParam().message;
    if (const size_t file = message.find("FILE"); file != std::string::npos)
        message.replace(file, 4, scratch.PathOf("bad.conf"));
    EXPECT_EQ(ReadFileBytes(scratch.PathOf("err.txt")),
              "tessaviewd: " + message + "\nTry 'tessaviewd --help' for more information.\n");
    EXPECT_EQ(ReadFileBytes(scratch.PathOf("out.txt")), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TessaviewdBadArgumentTest,
    ::testing::ValuesIn(std::vector<BadServiceArguments>{
        {"NoReceiver", {"--gpsd", "2947"}, nullptr, "no receiver: give --port, --tcp or --udp"},
        {"TwoReceivers",
         {"--port", "/dev/ttyUSB0", "--tcp", "h:1"},
         nullptr,
         "one receiver only: --port, --tcp or --udp"},
        {"QtSwitch",
         {"--port", "/dev/ttyUSB0", "-platform", "offscreen"},
         nullptr,
         "unknown option '-platform'"},
        {"WeeklyRollOver",
         {"--port", "/dev/ttyUSB0", "--log", "/var/log/x", "--roll", "weekly"},
         nullptr,
         "bad roll-over 'weekly' (hourly, daily or none)"},
        {"RollWithoutLog", {"--port", "/dev/ttyUSB0", "--roll", "daily"}, nullptr, "--roll needs --log"},
        {"RelativeLogFolder",
         {"--port", "/dev/ttyUSB0", "--log", "logs"},
         nullptr,
         "the --log folder must be an absolute path"},
        {"FlagWithValue",
         {"--port", "/dev/ttyUSB0", "--exit-on-loss=yes"},
         nullptr,
         "option '--exit-on-loss' takes no value"},
        {"TcpWithoutPort",
         {"--tcp", "receiver.local"},
         nullptr,
         "bad --tcp address 'receiver.local' (HOST:PORT, the port a number from 1 to 65535)"},
        {"UnknownKey", {}, "port=/dev/ttyUSB0\ncolour=red\n", "FILE:2: unknown key 'colour'"},
        {"LineWithoutValue", {}, "port=/dev/ttyUSB0\n# fine\nexit-on-loss\n", "FILE:3: a line is KEY=value"},
        {"FlagNotYesOrNo",
         {},
         "port=/dev/ttyUSB0\nexit-on-loss=maybe\n",
         "FILE:2: 'exit-on-loss' is yes or no"},
        {"BadValueInTheFile",
         {},
         "port=/dev/ttyUSB0\nbaud=9600x\n",
         "bad baud rate '9600x' (one of 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200)"},
        {"BadMsmInTheFile", {}, "port=/dev/ttyUSB0\nrtcm-msm=5\n", "bad --rtcm-msm '5' (4 or 7)"},
        {"CasterWithoutMountpoint",
         {"--port", "/dev/ttyUSB0", "--caster", "2101"},
         nullptr,
         "bad --caster '2101' ([ADDR:]PORT/MOUNT; the mountpoint of letters, digits, - and _)"},
        {"SurveyInAndBasePosition",
         {"--tcp", "h:1", "--survey-in", "5"},
         "base-position=47,8,500\n",
         "--base-position and --survey-in exclude each other"},
        {"NoSuchFile",
         {"--config", "/no/such.conf"},
         nullptr,
         "cannot read /no/such.conf: No such file or directory"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TessaviewdSwitchTest, ASwitchOnTheCommandLineWinsOverItsLineInTheFile) {
    TempDirectory scratch;
    // The file's baud rate would be refused; the command line's stands in for it.
    const std::string config = scratch.Write("c.conf", "baud=9600x\nport=/dev/ttyUSB0\n");
    const ChildProcessResult run = RunChildProcess({TESSAVIEWD_BINARY, "--config", config, "--baud", "9600",
                                                    "--port", "/dev/ttyUSB0", "--roll", "daily"},
                                                   scratch.PathOf("out.txt"), scratch.PathOf("err.txt"));
    ASSERT_TRUE(run.started) << run.error;
    // It got past the file's baud rate to a mistake of the command line's own.
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(ReadFileBytes(scratch.PathOf("err.txt")),
              "tessaviewd: --roll needs --log\nTry 'tessaviewd --help' for more information.\n");
}

// Its own loop runs it: no Qt library at all is mapped, and nothing of a display; the web server's
// library and OpenSSL are opened only when asked for, and systemd is told without libsystemd.
TEST(TessaviewdSwitchTest, LinksNothingOfQtNorOfAGui) {
    TempDirectory scratch;
    const ChildProcessResult run = RunChildProcess({"ldd", TESSAVIEWD_BINARY}, scratch.PathOf("out.txt"));
    ASSERT_TRUE(run.started) << run.error;
    ASSERT_EQ(run.exitStatus, 0);
    const std::string libraries = ReadFileBytes(scratch.PathOf("out.txt"));
    EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libQt6"), std::string::npos) << libraries;
    for (const char* gui : {"libQt6Gui", "libQt6Widgets", "libX11", "libxcb", "libGL"})
        EXPECT_EQ(libraries.find(gui), std::string::npos) << gui << " in\n" << libraries;
    for (const char* loadedLater : {"libmicrohttpd", "libgnutls", "libssl", "libcrypto.so", "libsystemd"})
        EXPECT_EQ(libraries.find(loadedLater), std::string::npos) << loadedLater << " in\n" << libraries;
}

TEST(TessaviewdSwitchTest, HelpAndVersionNeedNoReceiverAndNoDisplay) {
    TempDirectory scratch;
    const ScopedVariable noDisplay{"DISPLAY", std::nullopt};
    for (const char* request : {"--help", "--version"}) {
        const ChildProcessResult run = RunChildProcess({TESSAVIEWD_BINARY, request},
                                                       scratch.PathOf("out.txt"), scratch.PathOf("err.txt"));
        ASSERT_TRUE(run.started) << run.error;
        EXPECT_EQ(run.exitStatus, 0) << request;
        EXPECT_TRUE(ReadFileBytes(scratch.PathOf("out.txt"))
                        .starts_with(std::string(request) == "--help" ? "Usage: tessaviewd " : "tessaviewd "))
            << request;
    }
}

}  // namespace
