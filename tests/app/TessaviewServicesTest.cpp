#include "app/TessaviewServices.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "tests/support/ScriptedPrompter.h"

namespace {

TEST(TessaviewServicesTest, WindowsAreGivenTheServicesOwnRouterIoLayerAndPrompter) {
    ScriptedPrompter prompter;
    TessaviewServices services(prompter);
    const ReceiverWindowServices& windows = services.Windows();
    EXPECT_EQ(&windows.router, &services.Router());
    EXPECT_EQ(&windows.link, &services.Io().Link());
    EXPECT_EQ(&windows.events, &services.Io().Events());
    EXPECT_EQ(&windows.prompter, &prompter);
}

TEST(TessaviewServicesTest, TheLogFileIsTheLogOfTheIoLayersReceiverChannel) {
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    TessaviewServices services(prompter);
    LogFileDevice& log = services.LogFile();
    ASSERT_TRUE(log.Open(dir.filePath(QStringLiteral("run.dat")).toStdString() + ",0,w,b,ZEPH,0"));
    EXPECT_TRUE(log.IsOpen());
    EXPECT_TRUE(services.Io().Channel(CQZTFlexIOConfigurator::kReceiverChannel).IsLogFileOpen());
    EXPECT_TRUE(log.Close());
    EXPECT_FALSE(services.Io().Channel(CQZTFlexIOConfigurator::kReceiverChannel).IsLogFileOpen());
}

}  // namespace
