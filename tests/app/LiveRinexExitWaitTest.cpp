// The window gone, the program runs on until the last log file's RINEX is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/LiveRinexExitWait.h"
#include "liverinex/LiveRinexWriter.h"
#include "platform/qt/QtMessageRouter.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexFixtureLog.h"

namespace {

TEST(LiveRinexExitWaitTest, ReturnsOnceTheLastLogsRinexIsWritten) {
    TempDirectory scratch;
    const std::filesystem::path log = scratch.Path() / "LAST.DAT";
    std::string error;
    ASSERT_TRUE(WriteFixtureLogFile(log.string(), {}, &error)) << error;
    QtMessageRouter router;
    LiveRinexWriter writer(router);
    WaitForLiveRinex(writer);  // nothing to wait for
    writer.SetOptions(LiveRinexOptions{scratch.Path() / "rinex", false, true});
    writer.ShowLogFile(log);
    writer.ShowLogFile({});  // the run ended as the window closed
    ASSERT_FALSE(writer.Idle());

    WaitForLiveRinex(writer);
    EXPECT_TRUE(writer.Idle());
    EXPECT_TRUE(
        std::filesystem::exists(scratch.Path() / "rinex" / "LAST00XXX_R_20050920000_01H_30S_MO.rnx.gz"));
    EXPECT_TRUE(std::filesystem::exists(scratch.Path() / "rinex" / "LAST00XXX_R_20050920000_01H_MN.rnx.gz"));
}

}  // namespace
