#include "tests/daemon/GpsdReplayService.h"

#include <signal.h>

#include "tests/support/FreeTcpPort.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/rinex/RinexFixtureLog.h"

::testing::AssertionResult GpsdReplayService::Start() {
    receiver_.emplace(std::vector<std::string>{TESSASIM_BINARY, "--replay-rinex",
                                               FixtureObservationPath() + "," + FixtureNavigationPath() + "," +
                                                   std::to_string(stepMs_)},
                      scratch_.PathOf("tessasim.txt"));
    if (!receiver_->Started()) return ::testing::AssertionFailure() << receiver_->Error();
    std::string port;
    if (!receiver_->ReadLine(&port, int(kGenerousDeadline.count())))
        return ::testing::AssertionFailure() << ReadFileBytes(scratch_.PathOf("tessasim.txt"));
    gpsd_ = "127.0.0.1:" + std::to_string(FreeTcpPort());
    service_.emplace(std::vector<std::string>{TESSAVIEWD_BINARY, "--port", port, "--gpsd", gpsd_},
                     scratch_.PathOf("tessaviewd.txt"));
    if (!service_->Started()) return ::testing::AssertionFailure() << service_->Error();
    if (!WaitUntil([&] { return Printed().find(" answered\n") != std::string::npos; }))
        return ::testing::AssertionFailure() << Printed();
    return ::testing::AssertionSuccess();
}

std::string GpsdReplayService::Printed() const { return ReadFileBytes(scratch_.PathOf("tessaviewd.txt")); }

void GpsdReplayService::Stop() {
    if (service_) {
        EXPECT_TRUE(service_->Signal(SIGTERM));
        EXPECT_EQ(service_->Wait(kHangGuardMs), 0) << Printed();
    }
    if (receiver_) {
        EXPECT_TRUE(receiver_->Signal(SIGTERM));
        EXPECT_EQ(receiver_->Wait(kHangGuardMs), 0) << ReadFileBytes(scratch_.PathOf("tessasim.txt"));
    }
}
