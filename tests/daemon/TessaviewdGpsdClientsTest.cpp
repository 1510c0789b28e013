// Debian's gpsd clients read tessaviewd on the simulated receiver as they read gpsd: gpxlogger,
// gpscsv, gpsrinex and Python's gps module, one after the other from one running service; once
// with a receiver that sends its almanac after the service answered, once with one that was
// streaming before the service came and whose almanac has no UTC page yet.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/daemon/DebianGpsdClients.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/GpsAlmanacPayload.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

namespace {

enum class Almanac { kSentOnceAnswered, kNoneStreamingAlready };

template <Almanac kAlmanac>
class ServiceOnReceiver : public ::testing::TestWithParam<DebianGpsdClient> {
  protected:
    static void SetUpTestSuite() {
        scratch = std::make_unique<TempDirectory>();
        receiver = std::make_unique<PtyReceiver>();
        UseClientEpochs(*receiver);
        if (kAlmanac == Almanac::kNoneStreamingAlready) {
            // A receiver that has not collected the UTC page yet: its almanac gives no leap seconds.
            receiver->Protocol().AddOutput("ALM1B", 0, [] { return std::string(1, '\0') + GpsAlmanacPayload({}); });
            StreamClientOutputs(*receiver);
        }
        endpoint = "127.0.0.1:" + std::to_string(FreeTcpPort());
        program = std::make_unique<RunningChildProcess>(
            std::vector<std::string>{TESSAVIEWD_BINARY, "--port", receiver->SlavePath(), "--gpsd", endpoint},
            scratch->PathOf("stderr.txt"));
        const std::string answered = "tessaviewd: the receiver on " + receiver->SlavePath() + " answered\n";
        answering = program->Started() && WaitUntil([&] { return Printed().find(answered) != std::string::npos; });
        if (answering && kAlmanac == Almanac::kSentOnceAnswered) StartClientOutputs(*receiver);
    }
    static void TearDownTestSuite() {
        if (program->Started()) {
            program->Signal(SIGTERM);
            EXPECT_EQ(program->Wait(kHangGuardMs), 0) << Printed();
        }
        program.reset();
        receiver.reset();
        scratch.reset();
    }
    static std::string Printed() { return ReadFileBytes(scratch->PathOf("stderr.txt")); }

    inline static std::unique_ptr<TempDirectory> scratch;
    inline static std::unique_ptr<PtyReceiver> receiver;
    inline static std::string endpoint;
    inline static std::unique_ptr<RunningChildProcess> program;
    inline static bool answering = false;
};

class TessaviewdGpsdClientsTest : public ServiceOnReceiver<Almanac::kSentOnceAnswered> {};
// The reports take their time from the built-in leap seconds, and RAW and TPV agree on them, so
// gpxlogger writes its points and gpsrinex its epochs from the first solution on.
class TessaviewdGpsdClientsWithoutAlmanacTest : public ServiceOnReceiver<Almanac::kNoneStreamingAlready> {};

TEST_P(TessaviewdGpsdClientsTest, ReadsTheSimulatedReceiversValues) {
    if (const std::string missing = MissingGpsdClient(GetParam()); !missing.empty()) GTEST_SKIP() << missing;
    ASSERT_TRUE(answering) << program->Error() << Printed();
    GetParam().runAndCheck(endpoint, *receiver);
}

TEST_P(TessaviewdGpsdClientsWithoutAlmanacTest, ReadsTheSimulatedReceiversValues) {
    if (const std::string missing = MissingGpsdClient(GetParam()); !missing.empty()) GTEST_SKIP() << missing;
    ASSERT_TRUE(answering) << program->Error() << Printed();
    GetParam().runAndCheck(endpoint, *receiver);
    // The service asked the receiver for the almanac that would give its own leap seconds.
    EXPECT_NE(receiver->Protocol().ReceivedBytes().find("[OUTPUT]ALM1B,ONCE\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Clients, TessaviewdGpsdClientsTest, ::testing::ValuesIn(DebianGpsdClients()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Clients, TessaviewdGpsdClientsWithoutAlmanacTest, ::testing::ValuesIn(DebianGpsdClients()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
