// The tessaview program started from a shell: a bad argument ends it with the reason before Qt
// starts; --port with --ntrip and --serve-tcp connects to the receiver, feeds it the caster's
// corrections and shares its stream.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/TessaviewBadArguments.h"
#include "tests/ntrip/Rtcm3TestFrames.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimStandardOutputs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/ShareTestClient.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/supportnet/TestCertificates.h"
#include "tests/supportnet/TestNtripCaster.h"

namespace {

class TessaviewBadArgumentTest : public ::testing::TestWithParam<BadArgumentCase> {};

TEST_P(TessaviewBadArgumentTest, EndsWithTheReasonAndExitStatusTwoBeforeAnyWindow) {
    TempDirectory scratch;
    // A platform Qt does not have: had the program got as far as Qt, it would abort instead.
    std::vector<std::string> command = {TESSAVIEW_BINARY, "-platform", "no-such-platform"};
    command.insert(command.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const ChildProcessResult run =
        RunChildProcess(command, scratch.PathOf("out.txt"), scratch.PathOf("err.txt"));
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(
        ReadFileBytes(scratch.PathOf("err.txt")),
        std::string("tessaview: ") + GetParam().message + "\nTry 'tessaview --help' for more information.\n");
    EXPECT_EQ(ReadFileBytes(scratch.PathOf("out.txt")), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, TessaviewBadArgumentTest, ::testing::ValuesIn(TessaviewBadArguments()),
                         [](const auto& info) { return std::string(info.param.name); });

// count MSM4 frames of the four systems, each a little longer than the one before.
std::string MsmFrames(int count) {
    std::string stream;
    for (int i = 0; i < count; ++i) stream += Rtcm3MessageFrame(1074 + 10 * (i % 4), 60 + size_t(i));
    return stream;
}

TEST(TessaviewCommandLineProgramTest, PortNtripAndServeTcpConnectFeedTheReceiverAndShareItsStream) {
    PtyReceiver receiver;
    TestNtripCaster caster;
    const std::string stream = MsmFrames(40);
    caster.AddMount("MOUNT", stream);
    caster.RequireCredentials("ann", "pw");
    TempDirectory home;
    // Its settings go to a folder of the test's, and the password comes from the environment.
    const ScopedVariable config("XDG_CONFIG_HOME", home.Path().string());
    const ScopedVariable password("TESSAVIEW_NTRIP_PASSWORD", "pw");
    const int sharePort = FreeTcpPort();
    RunningChildProcess program({TESSAVIEW_BINARY, "-platform", "offscreen", "--port", receiver.SlavePath(),
                                 "--ntrip",
                                 "ntrip://ann@127.0.0.1:" + std::to_string(caster.Port()) + "/MOUNT",
                                 "--serve-tcp", std::to_string(sharePort)});
    ASSERT_TRUE(program.Started()) << program.Error();
    ASSERT_TRUE(receiver.Protocol().WaitForRtcmFrames(40, int(kGenerousDeadline.count())));
    const SimRtcmCounts counts = receiver.Protocol().RtcmCounts();
    EXPECT_EQ(counts.brokenFrames, 0u);
    EXPECT_TRUE(counts.wholeFrameBytes == stream) << counts.wholeFrameBytes.size() << " of " << stream.size();
    EXPECT_NE(caster.Requests().at(0).find("Authorization: Basic YW5uOnB3"), std::string::npos)  // ann:pw
        << caster.Requests().at(0);

    // The stream the receiver sends reaches a client of the sharing server.
    std::unique_ptr<ShareTestClient> client;
    ASSERT_TRUE(WaitUntil([&] {
        client = std::make_unique<ShareTestClient>(sharePort);
        return client->Connected();
    }));
    const std::string sentence = SimulatedReceiverProtocol::NmeaSentence(
        "GPGGA,120000.00,4656.88,N,00726.84,E,1,08,0.9,510.5,M,49.5,M,,");
    auto lastSent = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    ASSERT_TRUE(WaitUntil([&] {
        // Sent again until the client, taken on by the server a moment after its connect, has it.
        if (std::chrono::steady_clock::now() - lastSent > std::chrono::milliseconds(200)) {
            lastSent = std::chrono::steady_clock::now();
            receiver.Send(sentence);
        }
        client->Pump();
        return client->Received().find(sentence) != std::string::npos;
    }));
    program.Signal(SIGTERM);
    EXPECT_NE(program.Wait(kHangGuardMs), -2);
}

// The value of a number field of a gpsd JSON line, as printed; empty when the line has none.
std::string NumberText(const std::string& line, const std::string& key) {
    const std::string quoted = "\"" + key + "\":";
    const size_t start = line.find(quoted);
    if (start == std::string::npos) return {};
    const size_t from = start + quoted.size();
    return line.substr(from, line.find_first_of(",}", from) - from);
}

std::string Decimals(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

TEST(TessaviewCommandLineProgramTest, GpsdServesTheReceiversFixesToGpspipe) {
    constexpr char kGpspipe[] = "/usr/bin/gpspipe";
    if (access(kGpspipe, X_OK) != 0)
        GTEST_SKIP() << "gpspipe is not installed (apt-get install gpsd-clients)";
    PtyReceiver receiver;
    TempDirectory home;
    const ScopedVariable config("XDG_CONFIG_HOME", home.Path().string());
    const std::string endpoint = "127.0.0.1:" + std::to_string(FreeTcpPort());
    RunningChildProcess program(
        {TESSAVIEW_BINARY, "-platform", "offscreen", "--port", receiver.SlavePath(), "--gpsd", endpoint},
        home.PathOf("err.txt"));
    ASSERT_TRUE(program.Started()) << program.Error();
    // The server listens once the receiver answered.
    const int port = std::stoi(endpoint.substr(endpoint.rfind(':') + 1));
    ASSERT_TRUE(WaitUntil([&] { return ShareTestClient(port).Connected(); }))
        << ReadFileBytes(home.PathOf("err.txt"));

    RunningChildProcess gpspipe({kGpspipe, "-w", "-n", "12", endpoint});
    ASSERT_TRUE(gpspipe.Started()) << gpspipe.Error();
    std::vector<std::string> lines;
    const auto deadline = std::chrono::steady_clock::now() + kGenerousDeadline;
    while (lines.size() < 12 && std::chrono::steady_clock::now() < deadline) {
        std::string line;
        if (gpspipe.ReadLine(&line, 100)) {
            lines.push_back(line);
            continue;
        }
        // The receiver's solutions and tracking, as it sends them while nothing is read.
        receiver.SendBurst("PVT1B", 1);
    }
    ASSERT_EQ(lines.size(), 12u) << ReadFileBytes(home.PathOf("err.txt"));
    EXPECT_TRUE(lines[0].starts_with("{\"class\":\"VERSION\"")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("{\"class\":\"DEVICES\"")) << lines[1];
    EXPECT_NE(lines[1].find("\"path\":\"" + receiver.SlavePath() + "\""), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("{\"class\":\"WATCH\"")) << lines[2];
    const PvtFullValues fix = SimRestingFix();
    int tpvs = 0;
    for (size_t i = 3; i < lines.size(); ++i) {
        if (!lines[i].starts_with("{\"class\":\"TPV\"")) continue;
        ++tpvs;
        EXPECT_EQ(NumberText(lines[i], "lat"), Decimals(fix.lat, 9)) << lines[i];
        EXPECT_EQ(NumberText(lines[i], "lon"), Decimals(fix.lon, 9)) << lines[i];
        EXPECT_NE(lines[i].find("\"device\":\"" + receiver.SlavePath() + "\""), std::string::npos)
            << lines[i];
    }
    EXPECT_GE(tpvs, 3);
    EXPECT_EQ(gpspipe.Wait(kHangGuardMs), 0);
    program.Signal(SIGTERM);
    EXPECT_NE(program.Wait(kHangGuardMs), -2);
}

std::string CommandLineOf(int pid) {
    std::string text = ReadFileBytes("/proc/" + std::to_string(pid) + "/cmdline");
    for (char& c : text)
        if (c == '\0') c = ' ';
    return text;
}

class TessaviewPasswordMaskTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TessaviewPasswordMaskTest, APasswordInTheAddressLeavesTheProcessListLengthAndAll) {
    TempDirectory home;
    const ScopedVariable config("XDG_CONFIG_HOME", home.Path().string());
    const std::string password = GetParam();
    RunningChildProcess program({TESSAVIEW_BINARY, "-platform", "offscreen", "--port", "/dev/null", "--ntrip",
                                 "ntrip://ann:" + password + "@127.0.0.1:1/MOUNT", "--ntrip-gga", "off"});
    ASSERT_TRUE(program.Started()) << program.Error();
    // Until the child has started the program, its command line is still the test's own.
    ASSERT_TRUE(WaitUntil([&] {
        return CommandLineOf(program.Pid()).find("--ntrip ntrip://ann:*@127.0.0.1:1/MOUNT --ntrip-gga off") !=
               std::string::npos;
    })) << CommandLineOf(program.Pid());
    EXPECT_EQ(CommandLineOf(program.Pid()).find(password), std::string::npos) << CommandLineOf(program.Pid());
    program.Signal(SIGTERM);
    EXPECT_NE(program.Wait(kHangGuardMs), -2);
}

INSTANTIATE_TEST_SUITE_P(Passwords, TessaviewPasswordMaskTest, ::testing::Values("s3cretpw", "Q7"));

// A network of virtual reference stations: the caster streams only once it has the rover's
// position, which the receiver gives once it has a solution.
class TessaviewVrsTest : public ::testing::TestWithParam<int> {};

TEST_P(TessaviewVrsTest, AMountpointThatWaitsForTheRoversPositionGetsItAndDeliversCorrections) {
    PtyReceiver receiver;
    TestNtripCaster caster;
    const std::string stream = MsmFrames(20);
    caster.AddMount("VRS", stream);
    caster.RequireCredentials("ann", "pw");
    caster.RequireGga();
    TempDirectory home;
    const ScopedVariable config("XDG_CONFIG_HOME", home.Path().string());
    RunningChildProcess program(
        {TESSAVIEW_BINARY, "-platform", "offscreen", "--port", receiver.SlavePath(), "--ntrip",
         "ntrip://ann:pw@127.0.0.1:" + std::to_string(caster.Port()) + "/VRS", "--ntrip-version",
         std::to_string(GetParam())},
        home.PathOf("err.txt"));
    ASSERT_TRUE(program.Started()) << program.Error();
    auto lastFix = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    ASSERT_TRUE(WaitUntil([&] {
        // The receiver's solution, once a second as a receiver gives it.
        if (std::chrono::steady_clock::now() - lastFix > std::chrono::seconds(1)) {
            lastFix = std::chrono::steady_clock::now();
            receiver.SendBurst("PVT1B", 1);
        }
        return receiver.Protocol().RtcmCounts().wholeFrames >= 20;
    })) << ReadFileBytes(home.PathOf("err.txt"));
    const SimRtcmCounts counts = receiver.Protocol().RtcmCounts();
    EXPECT_EQ(counts.brokenFrames, 0u);
    EXPECT_TRUE(counts.wholeFrameBytes == stream) << counts.wholeFrameBytes.size() << " of " << stream.size();
    ASSERT_FALSE(caster.GgaSentences().empty());
    EXPECT_TRUE(caster.GgaSentences().front().starts_with("$GPGGA,")) << caster.GgaSentences().front();
    program.Signal(SIGTERM);
    EXPECT_NE(program.Wait(kHangGuardMs), -2);
}

INSTANTIATE_TEST_SUITE_P(Versions, TessaviewVrsTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Ntrip" + std::to_string(info.param); });

enum class CasterKind { kPlain, kTls, kNone };

struct StderrCase {
    const char* name;
    const char* mountpoint;
    CasterKind caster;
    const char* line;  // the start of the line looked for
};

class TessaviewNtripStderrTest : public ::testing::TestWithParam<StderrCase> {};

TEST_P(TessaviewNtripStderrTest, TheClientsFailuresArePrintedOnStandardErrorWithoutThePassword) {
    PtyReceiver receiver;
    const bool tls = GetParam().caster == CasterKind::kTls;
    // Certificates of a CA the system does not trust.
    std::optional<TestCertificates> certificates;
    if (tls) {
        certificates.emplace();
        ASSERT_EQ(certificates->Error(), "");
    }
    TestNtripCaster caster(tls ? std::optional(certificates->Server()) : std::nullopt);
    caster.AddMount("MOUNT", Rtcm3MessageFrame(1074, 60));
    caster.RequireCredentials("ann", "other");
    // A port nothing listens on, for a connect the system refuses.
    const int port = GetParam().caster == CasterKind::kNone ? FreeTcpPort() : caster.Port();
    TempDirectory home;
    const ScopedVariable config("XDG_CONFIG_HOME", home.Path().string());
    const std::string errors = home.PathOf("err.txt");
    RunningChildProcess program(
        {TESSAVIEW_BINARY, "-platform", "offscreen", "--port", receiver.SlavePath(), "--ntrip",
         std::string(tls ? "ntrips" : "ntrip") + "://ann:s3cretpw@127.0.0.1:" + std::to_string(port) + "/" +
             GetParam().mountpoint},
        errors);
    ASSERT_TRUE(program.Started()) << program.Error();
    const std::string line = GetParam().line;
    ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(errors).find("\n" + line) != std::string::npos; }))
        << ReadFileBytes(errors);
    const std::string printed = ReadFileBytes(errors);
    EXPECT_NE(printed.find("tessaview: NTRIP " + std::string(GetParam().mountpoint) + ": connecting\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("s3cretpw"), std::string::npos) << printed;
    program.Signal(SIGTERM);
    EXPECT_NE(program.Wait(kHangGuardMs), -2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TessaviewNtripStderrTest,
    ::testing::Values(StderrCase{"WrongPassword", "MOUNT", CasterKind::kPlain,
                                 "tessaview: NTRIP MOUNT: failed: wrong user or password\n"},
                      StderrCase{"UnknownMountpoint", "NOPE", CasterKind::kPlain,
                                 "tessaview: NTRIP NOPE: failed: mountpoint not found: NOPE\n"},
                      StderrCase{"UntrustedCertificate", "MOUNT", CasterKind::kTls,
                                 "tessaview: NTRIP MOUNT: failed: unable to get local issuer certificate\n"},
                      StderrCase{"Retry", "MOUNT", CasterKind::kNone,
                                 "tessaview: NTRIP MOUNT: retrying in 1 s: "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
