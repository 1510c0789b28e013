// Debian's gpsd clients read Tessaview's gpsd server (--gpsd) on the simulated receiver as they
// read gpsd, one after the other from one running program without a screen.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/daemon/DebianGpsdClients.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/ShareTestClient.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

namespace {

class TessaviewGpsdClientsTest : public ::testing::TestWithParam<DebianGpsdClient> {
  protected:
    static void SetUpTestSuite() {
        home = std::make_unique<TempDirectory>();
        config = std::make_unique<ScopedVariable>("XDG_CONFIG_HOME", home->Path().string());
        receiver = std::make_unique<PtyReceiver>();
        UseClientEpochs(*receiver);
        const int port = FreeTcpPort();
        endpoint = "127.0.0.1:" + std::to_string(port);
        program = std::make_unique<RunningChildProcess>(
            std::vector<std::string>{TESSAVIEW_BINARY, "-platform", "offscreen", "--port", receiver->SlavePath(),
                                     "--gpsd", endpoint},
            home->PathOf("err.txt"));
        // The server listens once the receiver answered.
        serving = program->Started() && WaitUntil([&] { return ShareTestClient(port).Connected(); });
        if (serving) StartClientOutputs(*receiver);
    }
    static void TearDownTestSuite() {
        if (program->Started()) {
            program->Signal(SIGTERM);
            EXPECT_NE(program->Wait(kHangGuardMs), -2);
        }
        program.reset();
        receiver.reset();
        config.reset();
        home.reset();
    }

    inline static std::unique_ptr<TempDirectory> home;
    inline static std::unique_ptr<ScopedVariable> config;
    inline static std::unique_ptr<PtyReceiver> receiver;
    inline static std::string endpoint;
    inline static std::unique_ptr<RunningChildProcess> program;
    inline static bool serving = false;
};

TEST_P(TessaviewGpsdClientsTest, ReadsTheSimulatedReceiversValues) {
    if (const std::string missing = MissingGpsdClient(GetParam()); !missing.empty()) GTEST_SKIP() << missing;
    ASSERT_TRUE(serving) << program->Error() << ReadFileBytes(home->PathOf("err.txt"));
    GetParam().runAndCheck(endpoint, *receiver);
}

INSTANTIATE_TEST_SUITE_P(Clients, TessaviewGpsdClientsTest, ::testing::ValuesIn(DebianGpsdClients()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
