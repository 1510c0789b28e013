// The sharing window over a real session (fake tap and receiver link): the choices it remembers,
// start and stop, the live status and a refused port; its gpsd part over a real gpsd server: its
// defaults, start and stop, its clients live, a refused port and a server started elsewhere.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <memory>
#include <string>

#include "gpsd/GpsdShareControl.h"
#include "streamshare/qt/CGpsdShareBox.h"
#include "streamshare/qt/CStreamShareDlg.h"
#include "platform/qt/QtRepeatingTimer.h"
#include "streamshare/StreamShareProfile.h"
#include "streamshare/StreamShareSession.h"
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

class StreamShareDialogTest : public ::testing::Test {
  protected:
    template <typename Widget>
    Widget* Get(int id) const {
        return qobject_cast<Widget*>(dialog->Control(id));
    }
    QString StatusLine() const { return Get<QLabel>(CStreamShareDlg::kStatusLine)->text(); }
    void Open() { dialog = std::make_unique<CStreamShareDlg>(session, profile, nullptr); }

    ScopedQueueRouter router;
    FakeReceiverLink link;
    ScriptedPrompter prompter;
    TestReceiverModel model;
    const ReceiverWindowServices services{router, link, link, prompter, model};
    FakeStreamTap tap;
    QtRepeatingTimer timer;
    StreamShareSession session{services, tap, timer};
    MemoryProfileStore profile;
    std::unique_ptr<CStreamShareDlg> dialog;
};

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

class GpsdShareBoxTest : public StreamShareDialogTest {
  protected:
    // The window goes before the server it shows.
    ~GpsdShareBoxTest() override { dialog.reset(); }
    QString GpsdStatusLine() const { return Get<QLabel>(CGpsdShareBox::kGpsdStatusLine)->text(); }
    void Open() {
        StreamShareDialogTest::Open();
        dialog->AddGpsdChoice(gpsd);
    }

    ServerControl gpsd;
};

}  // namespace

TEST_F(StreamShareDialogTest, StartsWithTheRememberedChoicesAndShowsTheServerLive) {
    const int port = FreeTcpPort();
    ASSERT_GT(port, 0);
    StreamShareSettings stored;
    stored.port = port;
    stored.nmeaOnly = true;
    ASSERT_TRUE(SaveShareSettings(profile, stored));
    Open();
    EXPECT_EQ(Get<QSpinBox>(CStreamShareDlg::kPortSpin)->value(), port);
    EXPECT_TRUE(Get<QCheckBox>(CStreamShareDlg::kNmeaOnly)->isChecked());
    EXPECT_FALSE(Get<QCheckBox>(CStreamShareDlg::kAllInterfaces)->isChecked());
    EXPECT_EQ(StatusLine(), QStringLiteral("Stopped."));
    EXPECT_FALSE(Get<QPushButton>(CStreamShareDlg::kStop)->isEnabled());

    Get<QCheckBox>(CStreamShareDlg::kClientsMaySend)->setChecked(true);
    Get<QPushButton>(CStreamShareDlg::kStart)->click();
    ASSERT_TRUE(session.IsRunning()) << StatusLine().toStdString();
    EXPECT_EQ(session.Settings().port, port);
    EXPECT_TRUE(session.Settings().nmeaOnly);
    EXPECT_TRUE(session.Settings().clientsMaySend);
    EXPECT_TRUE(LoadShareSettings(profile).clientsMaySend) << "the choices started are remembered";
    EXPECT_FALSE(Get<QPushButton>(CStreamShareDlg::kStart)->isEnabled());
    EXPECT_FALSE(Get<QSpinBox>(CStreamShareDlg::kPortSpin)->isEnabled());
    const QString listening = QStringLiteral("Listening on 127.0.0.1:%1: ").arg(port);
    EXPECT_EQ(StatusLine(), listening + QStringLiteral("0 clients, 0 B sent"));

    ShareTestClient client(port);
    auto* clients = Get<QListWidget>(CStreamShareDlg::kClientList);
    ASSERT_TRUE(PumpUntil([&] { return clients->count() == 1; }));
    tap.Feed("$GPTXT,01,01,02,B*0F\r\n");
    ASSERT_TRUE(PumpUntil([&] { return StatusLine() == listening + QStringLiteral("1 client, 22 B sent"); }))
        << StatusLine().toStdString();
    EXPECT_EQ(clients->item(0)->text(), QString::fromStdString(client.LocalName() + "   22 B sent"));

    Get<QPushButton>(CStreamShareDlg::kStop)->click();
    EXPECT_FALSE(session.IsRunning());
    EXPECT_EQ(StatusLine(), QStringLiteral("Stopped."));
    EXPECT_EQ(clients->count(), 0);
    EXPECT_TRUE(Get<QPushButton>(CStreamShareDlg::kStart)->isEnabled());
    EXPECT_TRUE(Get<QSpinBox>(CStreamShareDlg::kPortSpin)->isEnabled());
}

TEST_F(StreamShareDialogTest, APortInUseIsSaidInTheStatusLine) {
    StreamShareServer other;
    std::string error;
    ASSERT_TRUE(other.Start({}, {}, &error)) << error;
    StreamShareSettings stored;
    stored.port = FreeTcpPort();
    ASSERT_TRUE(SaveShareSettings(profile, stored));
    Open();
    Get<QSpinBox>(CStreamShareDlg::kPortSpin)->setValue(other.Port());
    Get<QPushButton>(CStreamShareDlg::kStart)->click();
    EXPECT_FALSE(session.IsRunning());
    EXPECT_EQ(StatusLine().toStdString(),
              "Port " + std::to_string(other.Port()) +
                  " on 127.0.0.1 is in use by another program: choose another port.");
    EXPECT_TRUE(Get<QPushButton>(CStreamShareDlg::kStart)->isEnabled());
    EXPECT_EQ(LoadShareSettings(profile).port, stored.port) << "a port that did not open is not offered again";
}

TEST_F(StreamShareDialogTest, AServerStartedElsewhereShowsItsOwnChoices) {
    StreamShareSettings started;
    started.port = FreeTcpPort();
    started.clientsMaySend = true;
    std::string error;
    ASSERT_TRUE(session.Start(started, &error)) << error;
    Open();
    EXPECT_EQ(Get<QSpinBox>(CStreamShareDlg::kPortSpin)->value(), started.port);
    EXPECT_TRUE(Get<QCheckBox>(CStreamShareDlg::kClientsMaySend)->isChecked());
    EXPECT_TRUE(Get<QPushButton>(CStreamShareDlg::kStop)->isEnabled());
    EXPECT_FALSE(Get<QPushButton>(CStreamShareDlg::kStart)->isEnabled());
    EXPECT_TRUE(StatusLine().startsWith(QStringLiteral("Listening on 127.0.0.1:%1").arg(started.port)));
}

TEST_F(GpsdShareBoxTest, OffersGpsdsPortOnThisComputerOnlyAndShowsItsClientsLive) {
    Open();
    ASSERT_NE(dialog->GpsdBox(), nullptr);
    EXPECT_EQ(Get<QSpinBox>(CGpsdShareBox::kGpsdPortSpin)->value(), 2947);
    EXPECT_FALSE(Get<QCheckBox>(CGpsdShareBox::kGpsdAllInterfaces)->isChecked());
    EXPECT_FALSE(Get<QPushButton>(CGpsdShareBox::kGpsdStop)->isEnabled());
    EXPECT_EQ(GpsdStatusLine(), QStringLiteral("Stopped."));

    const int port = FreeTcpPort();
    Get<QSpinBox>(CGpsdShareBox::kGpsdPortSpin)->setValue(port);
    Get<QPushButton>(CGpsdShareBox::kGpsdStart)->click();
    ASSERT_TRUE(gpsd.IsRunning()) << GpsdStatusLine().toStdString();
    EXPECT_EQ(gpsd.Settings().address, "127.0.0.1");
    EXPECT_EQ(gpsd.server.Port(), port);
    EXPECT_FALSE(Get<QPushButton>(CGpsdShareBox::kGpsdStart)->isEnabled());
    EXPECT_FALSE(Get<QSpinBox>(CGpsdShareBox::kGpsdPortSpin)->isEnabled());

    ShareTestClient client(port);
    const QString listening = QStringLiteral("Listening on 127.0.0.1:%1: 1 client").arg(port);
    EXPECT_TRUE(PumpUntil([&] {
        client.Pump();
        return GpsdStatusLine().startsWith(listening);
    })) << GpsdStatusLine().toStdString();

    Get<QPushButton>(CGpsdShareBox::kGpsdStop)->click();
    EXPECT_FALSE(gpsd.IsRunning());
    EXPECT_EQ(GpsdStatusLine(), QStringLiteral("Stopped."));
    EXPECT_TRUE(Get<QPushButton>(CGpsdShareBox::kGpsdStart)->isEnabled());
}

TEST_F(GpsdShareBoxTest, AllInterfacesListensOnEveryAddress) {
    Open();
    Get<QSpinBox>(CGpsdShareBox::kGpsdPortSpin)->setValue(FreeTcpPort());
    Get<QCheckBox>(CGpsdShareBox::kGpsdAllInterfaces)->setChecked(true);
    Get<QPushButton>(CGpsdShareBox::kGpsdStart)->click();
    ASSERT_TRUE(gpsd.IsRunning()) << GpsdStatusLine().toStdString();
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
    EXPECT_EQ(GpsdStatusLine().toStdString(),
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
    EXPECT_TRUE(GpsdStatusLine().startsWith(QStringLiteral("Listening on 127.0.0.1:%1").arg(port)));
}
