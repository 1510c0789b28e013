// The sharing window over a real session (fake tap and receiver link): the choices it remembers,
// start and stop, the live status and a refused port.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <string>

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
