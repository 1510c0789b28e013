#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <map>
#include <memory>

#include "config/PortGlobals.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "loaders/SteadyLoaderClock.h"
#include "loaders/qt/CConfigureLoadFirmwareDlg.h"
#include "loaders/qt/CConfigureLoadWebpagesDlg.h"
#include "loaders/qt/CLoaderProgressDlg.h"
#include "platform/qt/QtMessageRouter.h"
#include "tests/loaders/SRecordText.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/sim/SimWebStore.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TempFile.h"

namespace {

constexpr int kBaud = 115200;
// Long enough for the web loader's restart wait, which pings the unit only after 5 s.
constexpr int kGiveUpMs = 30000;

// The GUI's router as the process-wide one for the life of the object.
class InstalledQtRouter {
  public:
    InstalledQtRouter() { MessageRouter::SetInstance(&router_); }
    ~InstalledQtRouter() { MessageRouter::SetInstance(nullptr); }

  private:
    QtMessageRouter router_;
};

// The real I/O layer on a pseudo-terminal, the GUI's router (the modal progress window runs its
// own event loop) and the real clock: a connection as the connection dialog leaves it.
class LoaderDialogsEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        prompter.Install();
        ASSERT_TRUE(configurator.OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true,
                                                 CQZTFlexIOConfigurator::kReceiverChannel));
        g_portName = receiver.SlavePath();
        g_portBaudRate = kBaud;
        g_portParity = "N";
    }
    void TearDown() override {
        g_portName = "/dev/ttyS2";
        g_portBaudRate = -1;
    }

    // Ends a progress window still running after kGiveUpMs, so a hung upload fails the test.
    static void GuardModalRun(QWidget* owner) {
        QTimer::singleShot(kGiveUpMs, owner, [owner] {
            if (auto* progress = owner->findChild<CLoaderProgressDlg*>()) progress->done(QDialog::Rejected);
        });
    }
    // Delivers the dialog's ping reply.
    static bool WaitUntil(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& question : prompter.questions) texts.push_back(question.text);
        return texts;
    }

    ScriptedPrompter prompter;
    InstalledQtRouter router;
    PtyReceiver receiver{"1"};
    CQZTFlexIOConfigurator configurator{CreateFlexIODevice};
    SteadyLoaderClock clock;
};

TEST_F(LoaderDialogsEndToEndTest, AnImageThroughTheFirmwareDialogLandsInTheBootLoaderAtItsAddresses) {
    auto target = std::make_shared<SimBootLoaderTarget>(SteadySimClock::Shared());
    SimBootLoaderTarget::Install(receiver.Protocol(), target);
    TempFile image(SRecordText::S0("HDR") + SRecordText::Image(0x8000, 700, 32) +
                   SRecordText::Image(0x9000, 100, 20));

    CConfigureLoadFirmwareDlg dialog(nullptr, configurator, clock);
    qobject_cast<QLineEdit*>(dialog.Control(CConfigureLoadFirmwareDlg::kFileEdit))
        ->setText(QString::fromStdString(image.Path().string()));
    qobject_cast<QComboBox*>(dialog.Control(CConfigureLoadFirmwareDlg::kBufferList))->setCurrentText("Short");
    dialog.show();
    ASSERT_TRUE(WaitUntil([&] { return dialog.ReceiverPortId() == 1; }));

    GuardModalRun(&dialog);
    dialog.OnLoad();

    EXPECT_EQ(Messages(), std::vector<std::string>{"Load successfully!"});
    EXPECT_FALSE(dialog.isVisible());
    std::map<uint32_t, uint8_t> expected;
    for (uint32_t a = 0x8000; a < 0x8000 + 700; ++a) expected[a] = SRecordText::PatternByte(a);
    for (uint32_t a = 0x9000; a < 0x9000 + 100; ++a) expected[a] = SRecordText::PatternByte(a);
    EXPECT_EQ(target->Programmed(), expected);
    EXPECT_EQ(target->SetupLow(), 0x8000u);
    EXPECT_EQ(target->SetupHigh(), 0x9000u + 99);
}

TEST_F(LoaderDialogsEndToEndTest, AWebFolderThroughTheWebPageDialogsLandsOnTheDrive) {
    auto store = std::make_shared<SimWebStore>();
    SimWebStore::Install(receiver.Protocol(), store);
    TempDirectory dir;
    std::string big(3000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 13 + 5);
    dir.Write("site/qzt/index.htm", "<html>tessaview</html>");
    dir.Write("site/qzt/img/Logo.gif", big);

    CConfigureLoadWebpagesDlg dialog(nullptr, configurator, clock);
    qobject_cast<QLineEdit*>(dialog.Control(CConfigureLoadWebpagesDlg::kFolderEdit))
        ->setText(QString::fromStdString(dir.PathOf("site/qzt")));
    dialog.show();
    ASSERT_TRUE(WaitUntil([&] { return dialog.ReceiverPortId() == 1; }));

    GuardModalRun(&dialog);
    dialog.OnLoad();

    EXPECT_EQ(Messages(), std::vector<std::string>{"Loaded successfully!"});
    EXPECT_FALSE(dialog.isVisible());
    const std::map<std::string, std::string> expected = {{"A:/WEB/QZT/INDEX.HTM", "<html>tessaview</html>"},
                                                         {"A:/WEB/QZT/IMG/LOGO.GIF", big}};
    EXPECT_EQ(store->Drive(), expected);
}

}  // namespace
