// The "Share" window's gpsd part over a real gpsd server: its defaults, start and stop, its
// clients live, a refused port and a server started elsewhere.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <memory>
#include <string>

#include "gpsd/GpsdShareControl.h"
#include "platform/qt/QtRepeatingTimer.h"
#include "streamshare/StreamShareSession.h"
#include "streamshare/qt/CGpsdShareBox.h"
#include "streamshare/qt/CStreamShareDlg.h"
#include "tests/support/FakeReceiverLink.h"
#include "tests/support/FakeStreamTap.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/MemoryProfileStore.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/ShareTestClient.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

// The program's role over a bare server.
class ServerControl final : public GpsdShareControl {
  public:
    bool Start(const GpsdServerSettings& settings, std::string* error) override {
        if (server.IsRunning()) server.Stop();
        if (!server.Start(settings, error)) return false;
        settings_ = settings;
        return true;
    }
    void Stop() override { server.Stop(); }
    bool IsRunning() const override { return server.IsRunning(); }
    StreamShareStatus Status() const override { return server.Snapshot(); }
    const GpsdServerSettings& Settings() const override { return settings_; }

    GpsdServer server{[] { return int64_t(1'797'410'001'000); }};

  private:
    GpsdServerSettings settings_;
};

class GpsdShareBoxTest : public ::testing::Test {
  protected:
    template <typename Widget>
    Widget* Get(int id) const {
        return qobject_cast<Widget*>(dialog->Control(id));
    }
    QString StatusLine() const { return Get<QLabel>(CGpsdShareBox::kGpsdStatusLine)->text(); }
    void Open() {
        dialog = std::make_unique<CStreamShareDlg>(session, profile, nullptr);
        dialog->AddGpsdChoice(gpsd);
    }

    ScopedQueueRouter router;
    FakeReceiverLink link;
    ScriptedPrompter prompter;
    TestReceiverModel model;
    const ReceiverWindowServices services{router, link, link, prompter, model};
    FakeStreamTap tap;
    QtRepeatingTimer timer;
    StreamShareSession session{services, tap, timer};
    MemoryProfileStore profile;
    ServerControl gpsd;
    std::unique_ptr<CStreamShareDlg> dialog;
};

}  // namespace

TEST_F(GpsdShareBoxTest, OffersGpsdsPortOnThisComputerOnlyAndShowsItsClientsLive) {
    Open();
    ASSERT_NE(dialog->GpsdBox(), nullptr);
    EXPECT_EQ(Get<QSpinBox>(CGpsdShareBox::kGpsdPortSpin)->value(), 2947);
    EXPECT_FALSE(Get<QCheckBox>(CGpsdShareBox::kGpsdAllInterfaces)->isChecked());
    EXPECT_FALSE(Get<QPushButton>(CGpsdShareBox::kGpsdStop)->isEnabled());
    EXPECT_EQ(StatusLine(), QStringLiteral("Stopped."));

    const int port = FreeTcpPort();
    Get<QSpinBox>(CGpsdShareBox::kGpsdPortSpin)->setValue(port);
    Get<QPushButton>(CGpsdShareBox::kGpsdStart)->click();
    ASSERT_TRUE(gpsd.IsRunning()) << StatusLine().toStdString();
    EXPECT_EQ(gpsd.Settings().address, "127.0.0.1");
    EXPECT_EQ(gpsd.server.Port(), port);
    EXPECT_FALSE(Get<QPushButton>(CGpsdShareBox::kGpsdStart)->isEnabled());
    EXPECT_FALSE(Get<QSpinBox>(CGpsdShareBox::kGpsdPortSpin)->isEnabled());

    ShareTestClient client(port);
    const QString listening = QStringLiteral("Listening on 127.0.0.1:%1: 1 client").arg(port);
    EXPECT_TRUE(PumpUntil([&] {
        client.Pump();
        return StatusLine().startsWith(listening);
    })) << StatusLine().toStdString();

    Get<QPushButton>(CGpsdShareBox::kGpsdStop)->click();
    EXPECT_FALSE(gpsd.IsRunning());
    EXPECT_EQ(StatusLine(), QStringLiteral("Stopped."));
    EXPECT_TRUE(Get<QPushButton>(CGpsdShareBox::kGpsdStart)->isEnabled());
}

TEST_F(GpsdShareBoxTest, AllInterfacesListensOnEveryAddress) {
    Open();
    Get<QSpinBox>(CGpsdShareBox::kGpsdPortSpin)->setValue(FreeTcpPort());
    Get<QCheckBox>(CGpsdShareBox::kGpsdAllInterfaces)->setChecked(true);
    Get<QPushButton>(CGpsdShareBox::kGpsdStart)->click();
    ASSERT_TRUE(gpsd.IsRunning()) << StatusLine().toStdString();
    EXPECT_EQ(gpsd.Settings().address, "0.0.0.0");
}

TEST_F(GpsdShareBoxTest, APortInUseSaysSoAndLeavesStartOffered) {
    StreamShareServer other;
    std::string error;
    ASSERT_TRUE(other.Start({}, {}, &error)) << error;
    Open();
    Get<QSpinBox>(CGpsdShareBox::kGpsdPortSpin)->setValue(other.Port());
    Get<QPushButton>(CGpsdShareBox::kGpsdStart)->click();
    EXPECT_FALSE(gpsd.IsRunning());
    EXPECT_EQ(StatusLine().toStdString(),
              "Port " + std::to_string(other.Port()) +
                  " on 127.0.0.1 is in use by another program: choose another port.");
    EXPECT_TRUE(Get<QPushButton>(CGpsdShareBox::kGpsdStart)->isEnabled());
}

TEST_F(GpsdShareBoxTest, AServerStartedElsewhereShowsItsOwnChoices) {
    const int port = FreeTcpPort();
    std::string error;
    ASSERT_TRUE(gpsd.Start({"127.0.0.1", port}, &error)) << error;
    Open();
    EXPECT_EQ(Get<QSpinBox>(CGpsdShareBox::kGpsdPortSpin)->value(), port);
    EXPECT_TRUE(Get<QPushButton>(CGpsdShareBox::kGpsdStop)->isEnabled());
    EXPECT_FALSE(Get<QPushButton>(CGpsdShareBox::kGpsdStart)->isEnabled());
    EXPECT_TRUE(StatusLine().startsWith(QStringLiteral("Listening on 127.0.0.1:%1").arg(port)));
}
