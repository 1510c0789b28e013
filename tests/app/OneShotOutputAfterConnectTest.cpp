// The whole program against the simulated receiver, with nothing streaming: right after a connect
// through the connection dialog, a frame asked for once from a view's refresh button reaches that
// view and the raw-data view, over every kind of link; and a played-back log whose one frame is
// its first reaches them too.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <fstream>
#include <memory>
#include <string>

#include "connection/qt/CConfigureCOMPortDlg.h"
#include "playback/qt/CConfigureSimulationDlg.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "frameapi/CatalogIds.h"
#include "shell/CMainFrame.h"
#include "shell/CMainMenu.h"
#include "tests/app/GuideProgramFixture.h"
#include "tests/sim/SimBluetoothPort.h"
#include "tests/sim/SocketReceiver.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"
#include "views/CConfigureViewDataDlg.h"
#include "views/CNewMessageViewMeas1b.h"
#include "views/CNewMessageViewPvt1b.h"
#include "views/CPVTLabelValuePane.h"
#include "views/MessageViewRawData.h"
#include "widgets/CDockingPaneWnd.h"
#include "widgets/CListCtrlEx.h"
#include "widgets/LiveLogView.h"

namespace {

using Dlg = CConfigureCOMPortDlg;

enum class LinkKind { kSerial, kBluetooth, kTcp, kUdp, kPlayback };

struct LinkCase {
    const char* name;
    LinkKind kind;
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

// What the raw-data view shows of a binary frame in its ASCII mode.
std::string RawLineOf(const std::string& frame) {
    return frame.substr(0, frame.find(']') + 1) + "... Len" + std::to_string(frame.size());
}

class OneShotOutputAfterConnectTest : public GuideProgramFixture,
                                      public ::testing::WithParamInterface<LinkCase> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuideProgramFixture::SetUp());
        // The user has the views open before connecting.
        frame->ShowView(ViewId::kRawData);
        frame->ShowView(ViewId::kMeasurements);
        frame->ShowView(ViewId::kPvt);
        PumpEvents();
    }
    void TearDown() override {
        services.Io().Ethernet().Close();
        services.Io().Playback().ClosePlaybackFile();
        GuideProgramFixture::TearDown();
    }

    template <typename Widget, typename Dialog>
    static Widget* ControlOf(Dialog& dialog, int id) {
        auto* widget = qobject_cast<Widget*>(dialog.Control(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }

    // Connects as a user does to the receiver at the other end of that kind of link, made here
    // but for the fixture's serial one.
    void Connect(LinkKind kind) {
        if (kind == LinkKind::kSerial) {
            linked = &receiver.Protocol();
            ASSERT_NO_FATAL_FAILURE(ConnectThroughDialog());
            return;
        }
        Dlg& dialog = ConnectionDialog();
        frame->OnConnections();
        ASSERT_TRUE(dialog.isVisible());
        if (kind == LinkKind::kBluetooth) {
            bluetooth = std::make_unique<SimBluetoothPort>(TempPath("rfcomm0"));
            linked = &bluetooth->Receiver().Protocol();
            ControlOf<QRadioButton>(dialog, Dlg::kRadioBluetooth)->click();
            ControlOf<QComboBox>(dialog, Dlg::kPortList)
                ->setEditText(QString::fromStdString(bluetooth->NodePath()));
        } else {
            const bool tcp = kind == LinkKind::kTcp;
            network = std::make_unique<SocketReceiver>(tcp ? SocketReceiver::Transport::kTcp
                                                           : SocketReceiver::Transport::kUdp);
            linked = &network->Protocol();
            ControlOf<QRadioButton>(dialog, Dlg::kRadioEthernet)->click();
            ControlOf<QLineEdit>(dialog, Dlg::kHostEdit)->setText(QStringLiteral("127.0.0.1"));
            ControlOf<QLineEdit>(dialog, Dlg::kPortEdit)->setText(QString::number(network->Port()));
            ControlOf<QRadioButton>(dialog, tcp ? Dlg::kRadioTcp1 : Dlg::kRadioUdp1)->click();
        }
        ControlOf<QPushButton>(dialog, Dlg::kConnect)->click();
        // A Bluetooth link counts as connected at its first keep-alive reply, seconds later; its
        // port is open, and the views follow it, from the click on.
        if (kind == LinkKind::kBluetooth) {
            ASSERT_TRUE(services.Io().Channel(CQZTFlexIOConfigurator::kReceiverChannel).IsSerialInputOpen());
        } else {
            ASSERT_TRUE(PumpUntil([&] { return dialog.IsConnected(); }));
        }
        // The windows subscribe on the connection event, queued before anything read from the link.
        PumpEvents();
    }

    // Plays a log back through the playback dialog.
    void PlayBack(const std::string& path) {
        QAction* item = MainFrameTestProbe(*frame).GetMainMenu()->FindCommand(CommandId::kToolSimulation);
        ASSERT_NE(item, nullptr);
        item->trigger();
        auto* playback = qobject_cast<CConfigureSimulationDlg*>(
            MainFrameTestProbe(*frame).FindConfigDialog(ToolId::kSimulation));
        ASSERT_NE(playback, nullptr);
        ASSERT_TRUE(playback->isVisible());
        ControlOf<QLineEdit>(*playback, CConfigureSimulationDlg::kFileEdit)
            ->setText(QString::fromStdString(path));
        ControlOf<QToolButton>(*playback, CConfigureSimulationDlg::kPlayPause)->click();
        ASSERT_EQ(frame->GetSimulationState(), PlaybackState::Playing);
    }

    CNewMessageViewPvt1b& PvtView() const {
        return *dynamic_cast<CNewMessageViewPvt1b*>(frame->FindView(ViewId::kPvt));
    }
    CNewMessageViewMeas1b& MeasurementView() const {
        return *dynamic_cast<CNewMessageViewMeas1b*>(frame->FindView(ViewId::kMeasurements));
    }
    // The raw-data view's lines, blanks around them cut.
    QStringList RawLines() const {
        auto* raw = dynamic_cast<MessageViewRawData*>(frame->FindView(ViewId::kRawData));
        QStringList lines = raw->Panel()->TextBox()->toPlainText().split(QLatin1Char('\n'));
        for (QString& line : lines) line = line.trimmed();
        lines.removeAll(QString());
        return lines;
    }
    // Brings the raw-data view's tab to the front, where its text box shows what it has taken in.
    void ShowRawView() {
        frame->ShowView(ViewId::kRawData);
        PumpEvents();
    }
    // Waits until the raw-data view lists a line that begins with text: everything the link
    // brought before it has then reached every view.
    bool RawViewReaches(const QString& text) const {
        return PumpUntil([&] {
            for (const QString& line : RawLines())
                if (line.startsWith(text)) return true;
            return false;
        });
    }
    QString LatitudeRow() const { return PvtView().Pane(CNewMessageViewPvt1b::kPvtPane)->RowText(0); }

    static void ClickRefresh(CMessageViewBase& view, int paneId) {
        CDockingPaneWnd& panes = *view.GetDockingPanes();
        panes.NotifyRefresh(panes.FindPane(paneId));
    }

    // The receiver at the other end of the link in use: the fixture's or one of these.
    SimulatedReceiverProtocol* linked = nullptr;
    std::unique_ptr<SimBluetoothPort> bluetooth;
    std::unique_ptr<SocketReceiver> network;
};

// The simulated receiver's fix.
const std::string kSimulatedLatitudeRow = "LAT: N  46\xC2\xB0 56' 52.8000\"";

TEST_P(OneShotOutputAfterConnectTest, ThePositionAskedForOnceReachesThePvtViewAndTheRawView) {
    const LinkKind kind = GetParam().kind;
    const std::string pvt = SimulatedReceiverProtocol().BuildOutput("PVT1B");
    ASSERT_FALSE(pvt.empty());
    ASSERT_EQ(LatitudeRow().trimmed().toStdString(), "LAT:") << "no position before the frame";

    if (kind == LinkKind::kPlayback) {
        // A log of that one frame, as a logging run that caught a single reply writes it.
        const std::string log = TempPath("once.DAT");
        std::ofstream(log, std::ios::binary) << pvt;
        ASSERT_NO_FATAL_FAILURE(PlayBack(log));
        ShowRawView();
        // The end of the file comes after the frame.
        ASSERT_TRUE(RawViewReaches(QStringLiteral("[CHAF]...Len4 : EOF")))
            << RawLines().join('|').toStdString();
        EXPECT_EQ(RawLines().value(0).toStdString(), RawLineOf(pvt)) << RawLines().join('|').toStdString();
    } else {
        ASSERT_NO_FATAL_FAILURE(Connect(kind));
        ClickRefresh(PvtView(), CNewMessageViewPvt1b::kPvtPane);
        ASSERT_TRUE(linked->WaitForLine("[OUTPUT]PVT1B,ONCE\r\n", 10000));
        ShowRawView();
        // The last reply to the refresh comes after the frame.
        ASSERT_TRUE(RawViewReaches(QStringLiteral("[HELIORAYMODE]"))) << RawLines().join('|').toStdString();
        const QStringList lines = RawLines();
        const qsizetype accepted = lines.indexOf(QStringLiteral("[OK]OUTPUT"));
        ASSERT_NE(accepted, -1) << lines.join('|').toStdString();
        EXPECT_EQ(lines.value(accepted + 1).toStdString(), RawLineOf(pvt)) << lines.join('|').toStdString();
    }
    EXPECT_EQ(LatitudeRow().toStdString(), kSimulatedLatitudeRow);
}

INSTANTIATE_TEST_SUITE_P(Links, OneShotOutputAfterConnectTest,
                         ::testing::Values(LinkCase{"serial", LinkKind::kSerial},
                                           LinkCase{"bluetooth", LinkKind::kBluetooth},
                                           LinkCase{"tcp", LinkKind::kTcp}, LinkCase{"udp", LinkKind::kUdp},
                                           LinkCase{"playback", LinkKind::kPlayback}),
                         [](const auto& info) { return std::string(info.param.name); });

class OneShotMeasurementAfterConnectTest : public OneShotOutputAfterConnectTest {};

TEST_F(OneShotMeasurementAfterConnectTest, TheMeasurementsAskedForOnceReachTheMeasurementView) {
    ASSERT_NO_FATAL_FAILURE(Connect(LinkKind::kSerial));
    frame->ShowView(ViewId::kMeasurements);
    PumpEvents();
    CListCtrlEx* gps = MeasurementView().List(MeasurementViewModel::kGps);
    ASSERT_TRUE(gps->GetItemText(0, 1).isEmpty()) << "no measurement before the frame";
    ClickRefresh(MeasurementView(), CNewMessageViewMeas1b::kGpsPane);
    ShowRawView();
    ASSERT_TRUE(RawViewReaches(QStringLiteral("[MEAS1B]"))) << RawLines().join('|').toStdString();
    // Its tab in front again: a view behind another fills its lists as it is shown.
    frame->ShowView(ViewId::kMeasurements);
    ASSERT_TRUE(PumpUntil([&] { return !gps->GetItemText(0, 1).isEmpty(); }));
    EXPECT_EQ(gps->GetItemText(0, 0).toStdString(), "5");
    EXPECT_EQ(gps->GetItemText(0, 1).toStdString(), "21563400.12");
}

}  // namespace
