// The "Base Station" window pushing to two casters at once, each with its own messages: a
// password pasted into an address moves to its masked field; each caster gets whole frames of its
// own message set; each push's state shows in the outputs. TESSAVIEW_GUIDE_PICTURES keeps a
// picture of the window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>

#include "basestation/qt/CConfigureBaseStationDlg.h"
#include "frameapi/CatalogIds.h"
#include "message/Rtcm3Framer.h"
#include "ntrip/ChunkedDecoder.h"
#include "platform/qt/DialogControl.h"
#include "shell/CMainFrame.h"
#include "shell/ViewToolCatalog.h"
#include "tests/app/GuidePicture.h"
#include "tests/app/GuideProgramFixture.h"
#include "tests/supportnet/TestNtripCaster.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

using BaseDialog = CConfigureBaseStationDlg;

// The message numbers of whole frames; -1 for bytes outside a frame or a broken one.
std::vector<int> MessageNumbers(const std::string& bytes) {
    std::vector<int> numbers;
    Rtcm3Framer framer;
    framer.Feed(bytes, [&](std::string_view, int number) { numbers.push_back(number); });
    if (framer.SkippedBytes() != 0 || framer.BrokenFrames() != 0) numbers.push_back(-1);
    return numbers;
}

class BaseStationPushTargetsTest : public GuideProgramFixture {
  protected:
    template <typename Widget>
    Widget* Push(int row, BaseDialog::PushPart part) {
        return FindControl<Widget>(*dialog, BaseDialog::PushControl(row, part));
    }
    // The outputs table's row of an output, -1 when it is not shown.
    int OutputRow(const QString& name) const {
        const auto* outputs = FindControl<QTableWidget>(*dialog, BaseDialog::kOutputs);
        for (int row = 0; row < outputs->rowCount(); ++row)
            if (outputs->item(row, 0) && outputs->item(row, 0)->text() == name) return row;
        return -1;
    }
    QString OutputCell(const QString& name, int column) const {
        const int row = OutputRow(name);
        const auto* outputs = FindControl<QTableWidget>(*dialog, BaseDialog::kOutputs);
        return row < 0 || !outputs->item(row, column) ? QString() : outputs->item(row, column)->text();
    }

    BaseDialog* dialog = nullptr;
};

TEST_F(BaseStationPushTargetsTest, TwoCastersEachGetTheirOwnMessagesAndAPastedPasswordIsMasked) {
    TestNtripCaster network;
    network.RequireCredentials("base", "S3cretNet");
    TestNtripCaster friends;
    friends.RequireCredentials("", "pw1");
    ConnectThroughDialog();
    frame->OnCommand(CommandId::kToolBaseStation);
    dialog = qobject_cast<BaseDialog*>(MainFrameTestProbe(*frame).FindConfigDialog(ToolId::kBaseStation));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dialog->isVisible(); }));
    BaseStationSession& session = parts.Sessions().Base().Session();
    session.UsePosition(*BasePosition::FromGeodetic({46.947456, 7.440462, 603.25}, 1.5));

    // A second push only once added; at most four.
    EXPECT_FALSE(Push<QLineEdit>(1, BaseDialog::kPushUrl)->isVisibleTo(dialog));
    auto* add = FindControl<QPushButton>(*dialog, BaseDialog::kPushAdd);
    add->click();
    EXPECT_TRUE(Push<QLineEdit>(1, BaseDialog::kPushUrl)->isVisibleTo(dialog));

    // The network: NTRIP 2, the base's messages; the address pasted with its password.
    auto* url = Push<QLineEdit>(0, BaseDialog::kPushUrl);
    url->insert(QStringLiteral("ntrip://base:S3cretNet@127.0.0.1:%1/ROOF").arg(network.Port()));
    EXPECT_EQ(url->text(), QStringLiteral("ntrip://base@127.0.0.1:%1/ROOF").arg(network.Port()));
    auto* password = Push<QLineEdit>(0, BaseDialog::kPushPassword);
    EXPECT_EQ(password->text(), QStringLiteral("S3cretNet"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    Push<QPushButton>(0, BaseDialog::kPushStart)->click();

    // A friend's caster: NTRIP 1, MSM4 and the station messages every 2 s (rates on the session's
    // clock are its own test's).
    Push<QLineEdit>(1, BaseDialog::kPushUrl)
        ->setText(QStringLiteral("ntrip1://127.0.0.1:%1/OLD").arg(friends.Port()));
    Push<QLineEdit>(1, BaseDialog::kPushPassword)->setText(QStringLiteral("pw1"));
    auto* msm = Push<QComboBox>(1, BaseDialog::kPushMsm);
    msm->setCurrentIndex(msm->findData(4));
    Push<QSpinBox>(1, BaseDialog::kPushStation)->setValue(2);
    Push<QPushButton>(1, BaseDialog::kPushStart)->click();

    ASSERT_TRUE(PumpUntil([&] {
        return OutputCell(QStringLiteral("NTRIP server"), 1) == QStringLiteral("Sending") &&
               OutputCell(QStringLiteral("NTRIP server 2"), 1) == QStringLiteral("Sending");
    })) << OutputCell(QStringLiteral("NTRIP server"), 5).toStdString()
        << " / " << OutputCell(QStringLiteral("NTRIP server 2"), 5).toStdString();
    EXPECT_TRUE(network.Requests().front().starts_with("POST /ROOF HTTP/1.1\r\n"))
        << network.Requests().front();
    EXPECT_TRUE(friends.Requests().front().starts_with("SOURCE pw1 /OLD\r\n")) << friends.Requests().front();
    for (int second = 0; second < 5; ++second) StreamSecond();
    const auto theirs = [&] {
        ChunkedDecoder chunks;
        std::string stream;
        chunks.Feed(network.Uploaded("ROOF"), stream);
        return std::pair{MessageNumbers(stream), MessageNumbers(friends.Uploaded("OLD"))};
    };
    ASSERT_TRUE(PumpUntil([&] {
        const auto [net, old] = theirs();
        return std::count(net.begin(), net.end(), 1077) >= 5 && std::count(old.begin(), old.end(), 1074) >= 5;
    }));
    const auto [net, old] = theirs();
    EXPECT_EQ(std::count(net.begin(), net.end(), 1074), 0);
    EXPECT_EQ(std::count(old.begin(), old.end(), 1077), 0);
    EXPECT_EQ(std::count(net.begin(), net.end(), -1), 0);
    EXPECT_EQ(std::count(old.begin(), old.end(), -1), 0);
    // Each stream starts with its station's position, as a rover needs it first.
    EXPECT_EQ(net.front(), 1006);
    EXPECT_EQ(old.front(), 1006);
    EXPECT_EQ(Push<QComboBox>(1, BaseDialog::kPushVersion)->currentData().toInt(), 1);
    ASSERT_TRUE(PumpUntil(
        [&] { return OutputCell(QStringLiteral("NTRIP server 2"), 2) != QStringLiteral("0 bytes"); }));
    SaveGuidePicture(*dialog, QStringLiteral("base-station-pushes.png"));

    // The status of every second sets only the cells that changed: the bytes move on, the name's cell
    // stays the one it was (a mark on it survives).
    auto* outputs = FindControl<QTableWidget>(*dialog, BaseDialog::kOutputs);
    QTableWidgetItem* name = outputs->item(OutputRow(QStringLiteral("NTRIP server")), 0);
    name->setData(Qt::UserRole, QStringLiteral("kept"));
    const QString bytesBefore = OutputCell(QStringLiteral("NTRIP server"), 2);
    StreamSecond();
    ASSERT_TRUE(PumpUntil([&] { return OutputCell(QStringLiteral("NTRIP server"), 2) != bytesBefore; }));
    const int row = OutputRow(QStringLiteral("NTRIP server"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(outputs->item(row, 0)->data(Qt::UserRole).toString(), QStringLiteral("kept"));

    // Removed, a push stops; the first stays.
    FindControl<QPushButton>(*dialog, BaseDialog::kPushRemove)->click();
    EXPECT_FALSE(Push<QLineEdit>(1, BaseDialog::kPushUrl)->isVisibleTo(dialog));
    ASSERT_TRUE(PumpUntil(
        [&] { return OutputCell(QStringLiteral("NTRIP server 2 (off)"), 1) == QStringLiteral("Stopped"); }));
    EXPECT_EQ(OutputCell(QStringLiteral("NTRIP server"), 1), QStringLiteral("Sending"));
}

}  // namespace
