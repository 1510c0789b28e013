#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "logging/DiskLogFileSystem.h"
#include "logging/LogFileRun.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "platform/QueueMessageRouter.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr int kLogChannel = CQZTFlexIOConfigurator::kReceiverChannel;

LogFileStep RunStep(LogFileStep::Kind kind, const std::string& folder) {
    LogFileStep step;
    step.kind = kind;
    step.folder = folder;
    return step;
}

// A run on the real file device: files are made where the run says and the device follows it.
TEST(ConfiguratorLogFileDevice, RunMovesTheRealLogDeviceFromFileToFile) {
    TempDirectory temp;
    QueueMessageRouter router;
    CQZTFlexIOConfigurator configurator(router, CreateFlexIODevice);
    LogFileDevice& device = configurator.Log();
    DiskLogFileSystem files;
    LogFileRun run(device, files);
    run.Start(temp.Path(), "X.DAT");

    // Nothing opened yet: closing is no failure.
    EXPECT_TRUE(device.Close());

    ASSERT_TRUE(run.Apply(RunStep(LogFileStep::Kind::kFirstFile, "260104")).fileOpened);
    EXPECT_TRUE(configurator.Channel(kLogChannel).IsLogFileOpen());
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "260104" / "X.DAT"));

    ASSERT_TRUE(run.Apply(RunStep(LogFileStep::Kind::kNextFile, "260105")).fileOpened);
    EXPECT_EQ(run.CurrentFile(), temp.Path() / "260105" / "X.DAT");

    // A folder name taken by a file: no folder, and the device stays on the current file.
    std::ofstream(temp.Path() / "260106") << "in the way";
    EXPECT_TRUE(run.Apply(RunStep(LogFileStep::Kind::kNextFile, "260106")).failed);
    EXPECT_TRUE(configurator.Channel(kLogChannel).IsLogFileOpen());
    EXPECT_EQ(run.CurrentFile(), temp.Path() / "260105" / "X.DAT");

    EXPECT_TRUE(run.Close());
    EXPECT_FALSE(configurator.Channel(kLogChannel).IsLogFileOpen());
}

}  // namespace
