// The whole program on the simulated receiver: the frame made through the composition root, the
// receiver's port opened through the configurator, its position and tracking streamed in. Keeps
// a grab of the main window when TESSAVIEW_VIEW_PICTURES names a folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/TessaviewParts.h"
#include "app/TessaviewProgram.h"
#include "app/TessaviewServices.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "platform/qt/QtProfileStore.h"
#include "shell/CMainFrame.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

class MainWindowPictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app = std::make_unique<TessaviewProgram>(
            services.Windows(), services.Io(), parts.Sessions(),
            std::make_unique<QtProfileStore>(dir.filePath(QStringLiteral("Tessaview.ini"))), &parts);
        ASSERT_TRUE(app->InitInstance());
        frame = app->GetMainWnd();
    }
    void TearDown() override {
        services.Io().Channel(CQZTFlexIOConfigurator::kReceiverChannel).CloseSerialInput();
        app->ExitInstance();
        app.reset();
    }

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    TessaviewServices services{prompter};
    TessaviewParts parts{services};
    std::unique_ptr<TessaviewProgram> app;
    CMainFrame* frame = nullptr;
    PtyReceiver receiver;
};

TEST_F(MainWindowPictureTest, TheDashboardFillsFromTheStreamingReceiver) {
    frame->resize(1400, 900);
    frame->show();
    ASSERT_TRUE(services.Io()
                    .Channel(CQZTFlexIOConfigurator::kReceiverChannel)
                    .OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true));
    // The views subscribe on the connection event, posted by the open.
    PumpEvents();
    SimulatedReceiverProtocol& rx = receiver.Protocol();
    receiver.Send(rx.BuildBurst("PVT1B", 11) + rx.BuildOutput("HRSATLIST1B") +
                  rx.BuildBurst("CHNLSTATUS1B", 11));
    ASSERT_TRUE(receiver.WaitUntilSent(10000));
    ASSERT_TRUE(PumpUntil([this] { return !services.SkyPlotTable().IsEmpty(); }));
    PumpFor(std::chrono::milliseconds(200));  // the panes repaint before the picture

    const QString folder = qEnvironmentVariable("TESSAVIEW_VIEW_PICTURES");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(frame->grab().save(QDir(folder).filePath("main-window.png")));
    }
}

}  // namespace
