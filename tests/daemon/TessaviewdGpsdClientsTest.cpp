// Debian's gpsd clients read tessaviewd on the simulated receiver as they read gpsd: gpxlogger,
// gpscsv, gpsrinex and Python's gps module, one after the other from one running service.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/daemon/DebianGpsdClients.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

namespace {

class TessaviewdGpsdClientsTest : public ::testing::TestWithParam<DebianGpsdClient> {
  protected:
    static void SetUpTestSuite() {
        scratch = std::make_unique<TempDirectory>();
        receiver = std::make_unique<PtyReceiver>();
        UseClientEpochs(*receiver);
        endpoint = "127.0.0.1:" + std::to_string(FreeTcpPort());
        program = std::make_unique<RunningChildProcess>(
            std::vector<std::string>{TESSAVIEWD_BINARY, "--port", receiver->SlavePath(), "--gpsd", endpoint},
            scratch->PathOf("stderr.txt"));
        const std::string answered = "tessaviewd: the receiver on " + receiver->SlavePath() + " answered\n";
        answering = program->Started() && WaitUntil([&] { return Printed().find(answered) != std::string::npos; });
        if (answering) StartClientOutputs(*receiver);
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

TEST_P(TessaviewdGpsdClientsTest, ReadsTheSimulatedReceiversValues) {
    if (const std::string missing = MissingGpsdClient(GetParam()); !missing.empty()) GTEST_SKIP() << missing;
    ASSERT_TRUE(answering) << program->Error() << Printed();
    GetParam().runAndCheck(endpoint, *receiver);
}

INSTANTIATE_TEST_SUITE_P(Clients, TessaviewdGpsdClientsTest, ::testing::ValuesIn(DebianGpsdClients()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
