// A user's day with Tessaview, from start to quit, on the simulated receiver: connect with a baud
// search, watch the dashboard and every view, log across GPS midnight, disconnect, play the log
// back and jump in it, convert it to RINEX, dump two messages, load firmware into the boot loader,
// and quit while logging. Each step checks what the user sees. Waits follow events with generous
// deadlines; pictures go to TESSAVIEW_VIEW_PICTURES when it names a folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/TessaviewParts.h"
#include "app/TessaviewProgram.h"
#include "app/TessaviewServices.h"
#include "logging/DatedLogFolder.h"
#include "connection/qt/CConfigureCOMPortDlg.h"
#include "logging/qt/CConfigureLoggingDlg.h"
#include "playback/qt/CConfigureSimulationDlg.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "frameapi/CatalogIds.h"
#include "loaders/qt/CConfigureLoadFirmwareDlg.h"
#include "loaders/qt/CLoaderProgressDlg.h"
#include "logtools/qt/CConfigureObsforgeDlg.h"
#include "logtools/qt/DumpZeph.h"
#include "message/ByteCodec.h"
#include "message/CZephPVT1B.h"
#include "message/ZephFrameRules.h"
#include "platform/qt/QtProfileStore.h"
#include "shell/CDockBarTools.h"
#include "shell/CInfoPanel.h"
#include "shell/CMainFrame.h"
#include "shell/CMainMenu.h"
#include "shell/CMessageTab.h"
#include "shell/CPaneTrafficList.h"
#include "shell/CStatusPaneBar.h"
#include "shell/CTerminalWnd.h"
#include "shell/InfoPanelModel.h"
#include "shell/MainFrameStatusBar.h"
#include "app/TessaviewViews.h"
#include "shell/ViewToolCatalog.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/sim/SimIdentityCommands.h"
#include "tests/support/SRecordText.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TempFile.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RtklibChecks.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/supportqt/WidgetPicture.h"
#include "views/CConfigureViewDataDlg.h"
#include "views/CHeliorayPaneLocation.h"
#include "views/CMessageViewDashBoard.h"
#include "views/CNewMessageViewChannelStatus.h"
#include "views/CNewMessageViewHelioray.h"
#include "views/CNewMessageViewMeas1b.h"
#include "views/CNewMessageViewNmea.h"
#include "views/CNewMessageViewPvt1b.h"
#include "views/CNewMessageViewReceiverOptions.h"
#include "views/CNewMessageViewSkyPlot.h"
#include "views/CPVTLabelValuePane.h"
#include "views/CPanePVT1B.h"
#include "views/CReceiverOptionsPaneFileUpload.h"
#include "views/CReceiverOptionsPaneFirmwareInfo.h"
#include "views/CSkyPlotPaneSatelliteLocations.h"
#include "views/MessageViewRawData.h"
#include "views/NmeaRateComboBox.h"
#include "views/NmeaRateReport.h"
#include "charts/qt/Cn0ChartView.h"
#include "charts/qt/DopChartView.h"
#include "charts/qt/PositionChartView.h"
#include "charts/qt/SkyMapChartView.h"
#include "charts/qt/SkyTrailChartView.h"
#include "widgets/CBrowseEdit.h"
#include "widgets/CDockingPaneTabbedContainer.h"
#include "widgets/CDockingPaneWnd.h"
#include "widgets/CListCtrlEx.h"
#include "widgets/LiveLogView.h"

namespace {

namespace fs = std::filesystem;

// The simulated receiver's one speed; the connection dialog starts its search at 57600.
constexpr int kReceiverBaud = 115200;
// Generous: the sanitizer build runs several times slower.
constexpr int kWaitMs = 30000;
constexpr int kReceiverChannel = CQZTFlexIOConfigurator::kReceiverChannel;
// The receiver's clock is placed four seconds before the GPS midnight that starts Thursday.
constexpr uint16_t kWeek = 2300;
constexpr uint32_t kMidnightTowMs = 4u * 86'400'000u;
constexpr uint32_t kMidnightSecond = kMidnightTowMs / 1000;
// What the user streams from the terminal: every view has something to show.
const char* const kStreams[] = {"PVT1B", "CHNLSTATUS1B", "MEAS1B", "HRSATLIST1B", "NMEAGGA"};

std::string Text(const QString& text) { return text.toStdString(); }

size_t Occurrences(const std::string& haystack, const std::string& needle) {
    size_t count = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++count;
    return count;
}

// The times of week of the position frames in a log, in file order.
std::vector<uint32_t> PvtTimes(const std::string& log) {
    static const std::string kName = "[PVT1B]";
    std::vector<uint32_t> times;
    for (size_t at = log.find(kName); at != std::string::npos; at = log.find(kName, at + 1)) {
        if (at + kName.size() + 2 > log.size()) break;
        const auto* lengthField = reinterpret_cast<const uint8_t*>(log.data() + at + kName.size());
        // The length field counts itself and the header.
        const size_t frameSize = kName.size() + ReadU16LE(&lengthField) + kFrameTrailerSize;
        CZephPVT1B pvt;
        if (at + frameSize <= log.size() && pvt.Decode(log.data() + at, int(frameSize)))
            times.push_back(pvt.GetTowMs());
    }
    return times;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r')) line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

class UserJourneyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The receiver names its firmware components as the receiver-options view expects them.
        AnswerVersionsByComponent(receiver.Protocol());
        app = std::make_unique<TessaviewProgram>(
            services.Windows(), services.Io(), parts.Sessions(),
            std::make_unique<QtProfileStore>(profileDir.filePath(QStringLiteral("Tessaview.ini"))), &parts);
        ASSERT_TRUE(app->InitInstance());
        frame = app->GetMainWnd();
        frame->resize(1400, 900);
        frame->show();
    }
    void TearDown() override {
        services.Io().Channel(kReceiverChannel).CloseSerialInput();
        app->ExitInstance();
        app.reset();
    }

    // Lets the receiver send at least count more bytes and the program take them in.
    void LetReceiverSend(size_t count) {
        const size_t target = receiver.SentBytes().size() + count;
        ASSERT_TRUE(PumpUntil([&] { return receiver.SentBytes().size() >= target; }));
    }

    // The user's ways in: the menu and the panes.
    void Menu(int command) {
        QAction* item = MainFrameTestProbe(*frame).GetMainMenu()->FindCommand(command);
        ASSERT_NE(item, nullptr) << command;
        item->trigger();
    }
    void TypeInTerminal(const std::string& command) {
        frame->ShowTerminal();
        CTerminalWnd* terminal = MainFrameTestProbe(*frame).GetTerminalWnd();
        ASSERT_NE(terminal, nullptr);
        terminal->GetCommandEdit()->setText(QString::fromStdString(command));
        terminal->SendTypedCommand();
    }
    // A control of a dialog by its id.
    // True when a line of the terminal's output holds text.
    bool TerminalShows(const QString& text) const {
        const CPaneTrafficList* lines = MainFrameTestProbe(*frame).GetTerminalWnd()->GetOutputTree();
        for (int i = 0; i < lines->RowCount(); ++i)
            if (lines->RowText(i).contains(text)) return true;
        return false;
    }
    template <typename Widget, typename Dialog>
    static Widget* ControlOf(Dialog* dialog, int id) {
        auto* widget = dynamic_cast<Widget*>(dialog->Control(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    template <typename View>
    View* ShownView(int viewId) {
        TabbedView* view = frame->FindView(viewId);
        EXPECT_NE(view, nullptr) << viewId;
        return view ? dynamic_cast<View*>(view) : nullptr;
    }
    QString StatusPane(int id) const { return MainFrameTestProbe(*frame).GetStatusBar()->GetPaneText(id); }
    std::string InfoValue(int section, const std::string& label) const {
        for (const auto& block : MainFrameTestProbe(*frame).GetInfoPanel()->Shown()[section].blocks)
            for (const auto& row : block)
                if (row.label == label) return row.value;
        return "(no row " + label + ")";
    }
    // The dashboard's GPS second in the information panel; 0 before one is shown.
    uint32_t ShownGpsSecond() const {
        const std::string text = InfoValue(InfoPanelModel::kTime, "GPS Time: ");
        return text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))
                   ? 0
                   : uint32_t(std::stoul(text));
    }
    std::vector<std::string> Questions() const {
        std::vector<std::string> texts;
        for (const auto& question : prompter.questions) texts.push_back(question.text);
        return texts;
    }
    static void Picture(QWidget& widget, const char* name) {
        PumpEvents();
        SaveWidgetPicture(widget, QStringLiteral("journey-%1.png").arg(QLatin1String(name)));
    }

    CConfigureCOMPortDlg* ConnectionDialog() const {
        return qobject_cast<CConfigureCOMPortDlg*>(
            MainFrameTestProbe(*frame).GetToolsBand()->GetConnectionDialog());
    }
    CConfigureLoggingDlg* LoggingDialog() const {
        return qobject_cast<CConfigureLoggingDlg*>(
            MainFrameTestProbe(*frame).GetToolsBand()->GetLoggingDialog());
    }
    // Starts a run of the logging dialog as the user fills it in; rollover 1 rolls at GPS midnight.
    void StartLogging(const QString& name, bool gpsMidnight) {
        Menu(CommandId::kDataLogging);
        CConfigureLoggingDlg* logging = LoggingDialog();
        ASSERT_NE(logging, nullptr);
        ASSERT_TRUE(logging->isVisible());
        ControlOf<QLineEdit>(logging, CConfigureLoggingDlg::kNameEdit)->setText(name);
        ControlOf<QLineEdit>(logging, CConfigureLoggingDlg::kDirectoryEdit)
            ->setText(QString::fromStdString(logRoot.string()));
        ControlOf<QCheckBox>(logging, CConfigureLoggingDlg::kRollover)->setChecked(gpsMidnight);
        ControlOf<QRadioButton>(logging, CConfigureLoggingDlg::kRadioGpsTime)->setChecked(true);
        Picture(*logging, gpsMidnight ? "logging" : "logging-again");
        const bool newFolder = !fs::exists(logRoot);
        prompter.questions.clear();
        if (newFolder) prompter.QueueAnswer(PromptAnswer::Yes);
        ControlOf<QPushButton>(logging, CConfigureLoggingDlg::kStart)->click();
        // The first time the folder does not exist yet and the user lets it be made.
        const std::vector<std::string> expected =
            newFolder ? std::vector<std::string>{"Unable to Locate Path Name " + logRoot.string() +
                                                 "\r\nWould you like to create it?"}
                      : std::vector<std::string>{};
        EXPECT_EQ(Questions(), expected);
        // The first file opens with the first position (GPS midnight) or at once.
        ASSERT_TRUE(PumpUntil([&] { return !logging->CurrentFile().empty(); }));
        EXPECT_TRUE(MainFrameTestProbe(*frame).IsLogging());
        EXPECT_FALSE(logging->isVisible()) << "it closes itself when logging begins";
        EXPECT_NE(StatusPane(MainFrameStatusBar::kPaneLogFile)
                      .indexOf(QString::fromStdString(logging->CurrentFile().string())),
                  -1)
            << Text(StatusPane(MainFrameStatusBar::kPaneLogFile));
    }
    // Connects through the connection dialog at the speed it shows.
    void ConnectAgain() {
        Menu(CommandId::kConnections);
        CConfigureCOMPortDlg* dialog = ConnectionDialog();
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(ControlOf<QComboBox>(dialog, CConfigureCOMPortDlg::kBaudList)->currentText(), "115200");
        ControlOf<QPushButton>(dialog, CConfigureCOMPortDlg::kConnect)->click();
        ASSERT_TRUE(PumpUntil([&] { return dialog->IsConnected(); }));
    }

    void ConnectWithBaudSearch();
    void WatchTheDashboard();
    void OpenEveryView();
    void LogAcrossGpsMidnight();
    void Disconnect();
    void PlayBackAndJump();
    void ConvertToRinex();
    void DumpTwoMessages();
    void UploadFirmware();
    void QuitWhileLogging();

    QTemporaryDir profileDir;
    TempDirectory work;
    fs::path logRoot = work.Path() / "logs";
    ScriptedPrompter prompter;
    TessaviewServices services{prompter};
    TessaviewParts parts{services};
    std::unique_ptr<TessaviewProgram> app;
    CMainFrame* frame = nullptr;
    PtyReceiver receiver{"1", kReceiverBaud};
    std::shared_ptr<SimBootLoaderTarget> bootLoader =
        std::make_shared<SimBootLoaderTarget>(SharedSteadyClock());
    // The two files of the run across midnight.
    fs::path beforeMidnight;
    fs::path afterMidnight;
};

void UserJourneyTest::ConnectWithBaudSearch() {
    Menu(CommandId::kConnections);
    CConfigureCOMPortDlg* dialog = ConnectionDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(StatusPane(MainFrameStatusBar::kPaneControlPort), "Control port: not connected");
    auto* baud = ControlOf<QComboBox>(dialog, CConfigureCOMPortDlg::kBaudList);
    EXPECT_EQ(baud->currentText(), "57600");
    ControlOf<QComboBox>(dialog, CConfigureCOMPortDlg::kPortList)
        ->setEditText(QString::fromStdString(receiver.SlavePath()));
    Picture(*dialog, "connection");
    ControlOf<QPushButton>(dialog, CConfigureCOMPortDlg::kAutoBaud)->click();
    // Three unanswered requests a second apart at 57600, then the search moves on.
    ASSERT_TRUE(PumpUntil([&] { return dialog->IsConnected(); }, std::chrono::milliseconds(2 * kWaitMs)));
    const QString port = QString::fromStdString(receiver.SlavePath());
    EXPECT_EQ(baud->currentText(), "115200");
    EXPECT_EQ(StatusPane(MainFrameStatusBar::kPaneControlPort), QStringLiteral("Connected Port: %1 ").arg(port));
    EXPECT_TRUE(frame->windowTitle().endsWith(port)) << Text(frame->windowTitle());
    EXPECT_FALSE(dialog->isVisible()) << "it closes itself once connected";
    EXPECT_TRUE(MainFrameTestProbe(*frame).IsPortActive());
    EXPECT_TRUE(Questions().empty());
}

void UserJourneyTest::WatchTheDashboard() {
    for (const char* stream : kStreams) TypeInTerminal(std::string("[OUTPUT]") + stream + ",ONTIME,1");
    ASSERT_TRUE(receiver.Protocol().WaitForLine("[OUTPUT]NMEAGGA,ONTIME,1\r\n", kWaitMs));
    CMessageViewDashBoard* dashboard = CMessageViewDashBoard::FromView(frame->FindView(ViewId::kDashboard));
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(frame->GetTabHost()->currentWidget(), dashboard);
    // The streams fill the panel and the sky plot a message at a time: wait for the whole of it.
    EXPECT_TRUE(PumpUntil([&] {
        return InfoValue(InfoPanelModel::kSatellites, "Tracked: ") == "11" &&
               InfoValue(InfoPanelModel::kSatellites, "Position: ") == "8" &&
               dashboard->PositionSummary().Lines()[2].value != QStringLiteral("XX.XX m") &&
               dashboard->SkyPlot().Dots().size() >= 6u;
    }));
    const auto lines = dashboard->PositionSummary().Lines();
    EXPECT_EQ(lines[0].label, QStringLiteral("LAT:"));
    EXPECT_TRUE(lines[0].value.startsWith(QStringLiteral("N  46"))) << Text(lines[0].value);
    EXPECT_TRUE(lines[1].value.startsWith(QStringLiteral("E   7"))) << Text(lines[1].value);
    EXPECT_TRUE(lines[2].value.endsWith(QStringLiteral(" m"))) << Text(lines[2].value);
    EXPECT_EQ(InfoValue(InfoPanelModel::kSatellites, "Position: "), "8");
    EXPECT_EQ(InfoValue(InfoPanelModel::kSatellites, "Tracked: "), "11");
    EXPECT_EQ(InfoValue(InfoPanelModel::kTime, "GPS Week: "), "2200");
    EXPECT_GE(dashboard->SkyPlot().Dots().size(), 6u);
    // The terminal showed the receiver's answers to what was typed.
    EXPECT_TRUE(TerminalShows(QStringLiteral("[OK]OUTPUT")));
    Picture(*frame, "dashboard");
}

void UserJourneyTest::OpenEveryView() {
    for (const ViewToolCatalog::Row& row : TessaviewViews::Catalog().Rows()) {
        if (row.kind != ViewToolCatalog::Kind::View || row.menuCommand == 0) continue;
        SCOPED_TRACE(row.className);
        Menu(row.menuCommand);
        TabbedView* view = frame->FindView(row.targetId);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(frame->GetTabHost()->currentWidget(), view->ViewWidget());
        std::function<bool()> filled;
        switch (row.targetId) {
            case ViewId::kPvt: {
                auto* pvt = ShownView<CNewMessageViewPvt1b>(row.targetId);
                filled = [pvt] {
                    return pvt->Pane(CNewMessageViewPvt1b::kPvtPane)
                        ->RowText(0)
                        .startsWith(QString::fromUtf8("LAT: N  46\xC2\xB0"));
                };
                break;
            }
            case ViewId::kHelioray: {
                auto* helioray = ShownView<CNewMessageViewHelioray>(row.targetId);
                // The "Auto" row and the receiver's correction satellites.
                filled = [helioray] {
                    const QTableWidget* table = helioray->LocationsPane()->Table();
                    std::set<QString> ids;
                    for (int r = 0; r < table->rowCount(); ++r)
                        if (table->item(r, 0) != nullptr) ids.insert(table->item(r, 0)->text());
                    return ids == std::set<QString>{"400", "600", "Auto"};
                };
                break;
            }
            case ViewId::kChannelStatus: {
                auto* status = ShownView<CNewMessageViewChannelStatus>(row.targetId);
                filled = [status] {
                    CListCtrlEx* gps = status->List(ChannelStatusModel::kGps);
                    return gps->GetItemCount() > 0 && gps->GetItemText(0, 4) == QStringLiteral("LOCK");
                };
                break;
            }
            case ViewId::kMeasurements: {
                auto* meas = ShownView<CNewMessageViewMeas1b>(row.targetId);
                filled = [meas] {
                    CListCtrlEx* gps = meas->List(MeasurementViewModel::kGps);
                    for (int r = 0; r < gps->GetItemCount(); ++r)
                        if (!gps->GetItemText(r, 1).isEmpty()) return true;
                    return false;
                };
                break;
            }
            case ViewId::kReceiverOptions: {
                auto* options = ShownView<CNewMessageViewReceiverOptions>(row.targetId);
                // The user presses the refresh button of the "Firmware Info" pane.
                QDockWidget* info =
                    options->GetDockingPanes()->FindPane(CNewMessageViewReceiverOptions::kFirmwareInfoPane);
                ASSERT_NE(info, nullptr);
                auto* caption = qobject_cast<CDockingPaneTabbedContainer*>(info->titleBarWidget());
                ASSERT_NE(caption, nullptr);
                caption->ClickButton(CDockingPaneTabbedContainer::kRefreshButtonId);
                filled = [options] {
                    return options->FirmwareInfoPane()->LabelText(0) + " " +
                               options->FirmwareInfoPane()->ValueText(0) ==
                           QStringLiteral("Navigation: 1.04.2");
                };
                break;
            }
            case ViewId::kSkyplot: {
                auto* sky = ShownView<CNewMessageViewSkyPlot>(row.targetId);
                filled = [sky] { return sky->Plot()->Dots().size() >= 6; };
                break;
            }
            case ViewId::kNmea: {
                auto* nmea = ShownView<CNewMessageViewNmea>(row.targetId);
                // The listing's rate and the latest sentence, whose talker the row ignores.
                filled = [nmea] {
                    NmeaRateReport* report = nmea->RegularReport();
                    for (int r = 0; r < int(nmea->Model().Regular().Rows().size()); ++r)
                        if (nmea->Model().Regular().Rows()[size_t(r)].sentenceId == "$GPGGA")
                            return report->RateList(r)->RateText() == QStringLiteral("1 Hz") &&
                                   report->item(r, NmeaRateReport::kContents) != nullptr &&
                                   report->item(r, NmeaRateReport::kContents)
                                       ->text()
                                       .startsWith("$GNGGA,120000.00,");
                    return false;
                };
                break;
            }
            case ViewId::kRawData: {
                auto* raw = ShownView<MessageViewRawData>(row.targetId);
                filled = [raw] {
                    return raw->Panel()->TextBox()->toPlainText().contains(QStringLiteral("[PVT1B]... Len"));
                };
                break;
            }
            // The charts of what the program recorded of the receiver so far.
            case ViewId::kChartCn0: {
                auto* chart = ShownView<Cn0ChartView>(row.targetId);
                filled = [chart] { return !chart->Data().Lines().empty(); };
                break;
            }
            case ViewId::kChartSkyTrails: {
                auto* chart = ShownView<SkyTrailChartView>(row.targetId);
                filled = [chart] { return !chart->Data().Trails().empty(); };
                break;
            }
            case ViewId::kChartSkyMap: {
                // The simulator's satellites come with no C/N0 of their own in the history's tracks here, so
                // the map may have no cell: it has drawn the span recorded.
                auto* chart = ShownView<SkyMapChartView>(row.targetId);
                filled = [chart] { return chart->RedrawCount() > 0 && chart->ShownRange().has_value(); };
                break;
            }
            case ViewId::kChartPosition: {
                auto* chart = ShownView<PositionChartView>(row.targetId);
                filled = [chart] { return chart->Data().Spread().count > 0; };
                break;
            }
            case ViewId::kChartDop: {
                auto* chart = ShownView<DopChartView>(row.targetId);
                filled = [chart] { return !chart->Data().Satellites().empty(); };
                break;
            }
            default:
                ADD_FAILURE() << "a view row the journey does not know";
                continue;
        }
        EXPECT_TRUE(PumpUntil(filled)) << row.className;
        Picture(*frame, row.className);
    }
}

void UserJourneyTest::LogAcrossGpsMidnight() {
    // Back on the dashboard, whose information panel shows the receiver's time.
    frame->GetTabHost()->setCurrentWidget(frame->FindView(ViewId::kDashboard)->ViewWidget());
    Picture(*frame, "dashboard-again");
    receiver.Protocol().SetGpsTime(kWeek, kMidnightTowMs - 4000);
    StartLogging(QStringLiteral("JOURNEY.DAT"), true);
    CConfigureLoggingDlg* logging = LoggingDialog();
    beforeMidnight = logging->CurrentFile();
    EXPECT_EQ(beforeMidnight,
              logRoot / DatedLogFolder::ForGpsTime(int64_t(kWeek) * kGpsMsPerWeek + kMidnightTowMs - 1) /
                  "JOURNEY.DAT");
    ASSERT_TRUE(PumpUntil([&] { return logging->CurrentFile() != beforeMidnight; },
                          std::chrono::milliseconds(2 * kWaitMs)));
    afterMidnight = logging->CurrentFile();
    EXPECT_EQ(afterMidnight, logRoot /
                                 DatedLogFolder::ForGpsTime(int64_t(kWeek) * kGpsMsPerWeek + kMidnightTowMs) /
                                 "JOURNEY.DAT");
    EXPECT_NE(StatusPane(MainFrameStatusBar::kPaneLogFile).indexOf(QString::fromStdString(afterMidnight.string())),
              -1);
    // Some seconds of the new day, then the user stops through the dialog.
    ASSERT_TRUE(PumpUntil([&] { return ShownGpsSecond() >= kMidnightSecond + 4; },
                          std::chrono::milliseconds(2 * kWaitMs)));
    Menu(CommandId::kDataLogging);
    ControlOf<QPushButton>(logging, CConfigureLoggingDlg::kStop)->click();
    auto* start = ControlOf<QPushButton>(logging, CConfigureLoggingDlg::kStart);
    ASSERT_TRUE(PumpUntil([&] { return start->isEnabled(); }));
    EXPECT_FALSE(MainFrameTestProbe(*frame).IsLogging());
    EXPECT_TRUE(logging->CurrentFile().empty());
    Picture(*logging, "logging-done");

    // Two files in two dated folders that together hold one unbroken stretch of the line.
    const std::string first = ReadFileBytes(beforeMidnight);
    const std::string second = ReadFileBytes(afterMidnight);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    const std::string sent = receiver.SentBytes();
    EXPECT_NE(sent.find(first + second), std::string::npos) << "a byte of the run is missing";
    // Each file starts with the replies to its preamble.
    EXPECT_NE(first.find("[VERSION]RECEIVER,SIMRX"), std::string::npos);
    EXPECT_NE(second.find("[VERSION]RECEIVER,SIMRX"), std::string::npos);
    // The run switches files when the dialog has handled the last position before midnight; what
    // the I/O worker wrote until then stays in the first file. So the first file runs up to about
    // midnight (on a busy machine a little past it), and the second holds the new day from where
    // the first ends.
    const std::vector<uint32_t> firstTimes = PvtTimes(first);
    const std::vector<uint32_t> secondTimes = PvtTimes(second);
    ASSERT_FALSE(firstTimes.empty());
    ASSERT_GE(secondTimes.size(), 4u);
    EXPECT_GE(firstTimes.back(), kMidnightTowMs - 2000);
    EXPECT_GT(secondTimes.front(), firstTimes.back());
    EXPECT_GE(secondTimes.front(), kMidnightTowMs - 1000);
    EXPECT_GE(secondTimes.back(), kMidnightTowMs + 4000);
}

void UserJourneyTest::Disconnect() {
    Menu(CommandId::kConnections);
    CConfigureCOMPortDlg* dialog = ConnectionDialog();
    ASSERT_TRUE(dialog->isVisible());
    ControlOf<QPushButton>(dialog, CConfigureCOMPortDlg::kDisconnect)->click();
    EXPECT_FALSE(dialog->IsConnected());
    ASSERT_TRUE(PumpUntil([&] { return !MainFrameTestProbe(*frame).IsPortActive(); }));
    EXPECT_FALSE(services.Io().Channel(kReceiverChannel).IsSerialInputOpen());
    EXPECT_EQ(StatusPane(MainFrameStatusBar::kPaneControlPort), "Connected Port: Not Connected");
    EXPECT_TRUE(ControlOf<QPushButton>(dialog, CConfigureCOMPortDlg::kConnect)->isEnabled());
    dialog->SaveSettingsAndHide();
    EXPECT_FALSE(dialog->isVisible());
}

void UserJourneyTest::PlayBackAndJump() {
    prompter.questions.clear();
    Menu(CommandId::kToolSimulation);
    auto* playback = qobject_cast<CConfigureSimulationDlg*>(
        MainFrameTestProbe(*frame).FindConfigDialog(ToolId::kSimulation));
    ASSERT_NE(playback, nullptr);
    ASSERT_TRUE(playback->isVisible());
    ControlOf<QLineEdit>(playback, CConfigureSimulationDlg::kFileEdit)
        ->setText(QString::fromStdString(afterMidnight.string()));
    const uint32_t jumpSecond = kMidnightSecond + 2;
    ControlOf<QLineEdit>(playback, CConfigureSimulationDlg::kJumpTime)->setText(QString::number(jumpSecond));
    auto* jump = ControlOf<QPushButton>(playback, CConfigureSimulationDlg::kJump);
    ASSERT_TRUE(jump->isEnabled());
    jump->click();
    ASSERT_TRUE(PumpUntil([&] { return !playback->IsScanning(); }));
    EXPECT_TRUE(Questions().empty()) << Questions().front();
    EXPECT_EQ(frame->GetSimulationState(), PlaybackState::Paused);
    // The jump lands behind the last position at or before the asked second; the next one follows.
    const std::vector<uint32_t> times = PvtTimes(ReadFileBytes(afterMidnight));
    ASSERT_TRUE(std::is_sorted(times.begin(), times.end()));
    const auto next = std::upper_bound(times.begin(), times.end(), jumpSecond * 1000);
    ASSERT_TRUE(next != times.begin() && next != times.end() && next + 1 != times.end());
    const uint32_t found = *(next - 1);
    EXPECT_EQ(ControlOf<QLineEdit>(playback, CConfigureSimulationDlg::kReadTime)->text(),
              QStringLiteral("Read Time for[PVT1B] %1 (s)").arg(found / 1000, 6, 10, QLatin1Char('0')));
    // The file may start with the last epoch before midnight, on which the run switched.
    EXPECT_EQ(ControlOf<QLineEdit>(playback, CConfigureSimulationDlg::kStartTime)->text(),
              QStringLiteral("GPS Start Time = %1 : %2").arg(kWeek).arg(times.front() / 1000));
    EXPECT_EQ(ControlOf<QLineEdit>(playback, CConfigureSimulationDlg::kScanStatus)->text(), "Jump Done");
    Picture(*playback, "playback");

    // Resumed, the views show the time jumped to.
    const std::string before = InfoValue(InfoPanelModel::kTime, "GPS Time: ");
    ControlOf<QToolButton>(playback, CConfigureSimulationDlg::kPlayPause)->click();
    EXPECT_EQ(frame->GetSimulationState(), PlaybackState::Playing);
    ASSERT_TRUE(PumpUntil([&] { return InfoValue(InfoPanelModel::kTime, "GPS Time: ") != before; }));
    const std::string shown = InfoValue(InfoPanelModel::kTime, "GPS Time: ");
    EXPECT_TRUE(shown == std::to_string(*next / 1000) || shown == std::to_string(*(next + 1) / 1000))
        << shown;
    EXPECT_EQ(InfoValue(InfoPanelModel::kTime, "GPS Week: "), std::to_string(kWeek));
    Picture(*frame, "playback-dashboard");
    ControlOf<QToolButton>(playback, CConfigureSimulationDlg::kStop)->click();
    EXPECT_EQ(frame->GetSimulationState(), PlaybackState::Stopped);
    ASSERT_TRUE(PumpUntil([this] { return !services.Io().Playback().IsPlaybackFileOpen(); }));
    playback->hide();
}

void UserJourneyTest::ConvertToRinex() {
    Menu(CommandId::kToolRinex);
    auto* rinex =
        qobject_cast<CConfigureObsforgeDlg*>(MainFrameTestProbe(*frame).FindConfigDialog(ToolId::kRinex));
    ASSERT_NE(rinex, nullptr);
    ASSERT_TRUE(rinex->isVisible());
    struct Conversion {
        const char* what;
        fs::path log;
        fs::path folder;
    };
    // The receiver's own log, then a log of real observations that rtklib can solve: the
    // simulated measurements follow no orbit and the log carries no ephemeris.
    const fs::path realLog = work.Path() / "real" / "0759.DAT";
    fs::create_directories(realLog.parent_path());
    std::string error;
    ASSERT_TRUE(WriteFixtureLogFile(realLog.string(), {}, &error)) << error;
    const Conversion conversions[] = {{"journey log", afterMidnight, work.Path() / "rinex-journey"},
                                      {"real-data log", realLog, work.Path() / "rinex-real"}};
    for (const Conversion& c : conversions) {
        SCOPED_TRACE(c.what);
        fs::create_directories(c.folder);
        prompter.questions.clear();
        ControlOf<CBrowseEdit>(rinex, CConfigureObsforgeDlg::kInputFile)
            ->SetText(QString::fromStdString(c.log.string()));
        ControlOf<CBrowseEdit>(rinex, CConfigureObsforgeDlg::kOutputDirectory)
            ->SetText(QString::fromStdString(c.folder.string()));
        ControlOf<QPushButton>(rinex, CConfigureObsforgeDlg::kStart)->click();
        ASSERT_TRUE(
            PumpUntil([&] { return !rinex->IsConverting(); }, std::chrono::milliseconds(4 * kWaitMs)));
        EXPECT_EQ(Questions(), std::vector<std::string>{"Rinex output completed."});
        std::string obs;
        std::string nav;
        for (const auto& entry : fs::directory_iterator(c.folder)) {
            const std::string name = entry.path().filename().string();
            const char last = char(std::toupper(static_cast<unsigned char>(name.back())));
            if (last == 'O') obs = entry.path().string();
            if (last == 'N') nav = entry.path().string();
        }
        ASSERT_FALSE(obs.empty());
        size_t epochs = 0;
        ASSERT_TRUE(CountConvbinEpochs(obs, c.folder.string(), epochs, &error)) << error;
        EXPECT_GT(epochs, 0u);
        if (c.log == realLog) {
            ASSERT_FALSE(nav.empty());
            EXPECT_TRUE(SinglePointSolutionsAgree(obs, nav, FixtureObservationPath(), FixtureNavigationPath(),
                                                  c.folder.string(), 0.1, &error))
                << error;
        }
    }
    Picture(*rinex, "rinex");
    rinex->hide();
}

void UserJourneyTest::DumpTwoMessages() {
    prompter.questions.clear();
    Menu(CommandId::kToolDataParsing);
    auto* dump = qobject_cast<DumpZeph*>(MainFrameTestProbe(*frame).FindConfigDialog(ToolId::kDataParsing));
    ASSERT_NE(dump, nullptr);
    ASSERT_TRUE(dump->isVisible());
    const fs::path log = work.Path() / "dump" / "DAY.DAT";
    fs::create_directories(log.parent_path());
    fs::copy_file(afterMidnight, log);
    ControlOf<CBrowseEdit>(dump, DumpZeph::kFileBox)->SetText(QString::fromStdString(log.string()));
    for (const char* name : {"[PVT1B]", "[HRSATLIST1B]"}) {
        QTreeWidgetItem* item = nullptr;
        for (int row = 0; row < dump->List()->topLevelItemCount(); ++row) {
            QTreeWidgetItem* candidate = dump->List()->topLevelItem(row);
            if (candidate->text(DumpZeph::kColumnName) == QLatin1String(name) &&
                candidate->text(DumpZeph::kColumnSubId).isEmpty())
                item = candidate;
        }
        ASSERT_NE(item, nullptr) << name;
        item->setCheckState(DumpZeph::kColumnCheck, Qt::Checked);
    }
    ControlOf<QPushButton>(dump, DumpZeph::kStart)->click();
    auto* start = ControlOf<QPushButton>(dump, DumpZeph::kStart);
    ASSERT_TRUE(PumpUntil([&] { return !dump->IsRunning() && start->isEnabled(); }));
    EXPECT_EQ(ControlOf<QLineEdit>(dump, DumpZeph::kStatus)->text(), "Done");
    EXPECT_TRUE(Questions().empty()) << Questions().front();
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(log.parent_path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"DAY.DAT", "DAY_PVT1B_.txt", "DAY_HRSATLIST1B_.txt"}));

    const std::string bytes = ReadFileBytes(log);
    const std::vector<std::string> pvt = Lines(ReadFileBytes(log.parent_path() / "DAY_PVT1B_.txt"));
    ASSERT_FALSE(pvt.empty());
    EXPECT_EQ(pvt[0].rfind("%PVT1B:", 0), 0u) << pvt[0];
    // One line per position of the log, with its week and second of week.
    const std::vector<uint32_t> times = PvtTimes(bytes);
    ASSERT_EQ(pvt.size() - 1, times.size());
    for (size_t i = 0; i < times.size(); ++i) {
        const std::string& line = pvt[i + 1];
        EXPECT_EQ(line.rfind(std::to_string(kWeek) + "\t", 0), 0u) << line;
        EXPECT_NEAR(std::stod(line.substr(line.find('\t') + 1)), times[i] / 1000.0, 1e-4) << line;
    }
    const std::vector<std::string> satellites =
        Lines(ReadFileBytes(log.parent_path() / "DAY_HRSATLIST1B_.txt"));
    ASSERT_FALSE(satellites.empty());
    EXPECT_EQ(satellites[0].rfind("%HRSATLIST1B:", 0), 0u) << satellites[0];
    EXPECT_GE(satellites.size() - 1, Occurrences(bytes, "[HRSATLIST1B]"));
    Picture(*dump, "dump");
    dump->hide();
}

void UserJourneyTest::UploadFirmware() {
    SimBootLoaderTarget::Install(receiver.Protocol(), bootLoader);
    ConnectAgain();
    const TempFile image(SRecordText::S0("HDR") + SRecordText::Image(0x8000, 300, 32));
    Menu(CommandId::kViewReceiverOptions);
    auto* options = ShownView<CNewMessageViewReceiverOptions>(ViewId::kReceiverOptions);
    ASSERT_NE(options, nullptr);
    CReceiverOptionsPaneFileUpload& pane = *options->UploadPane();
    qobject_cast<QRadioButton*>(pane.Control(CReceiverOptionsPaneFileUpload::kReceiverFirmware))->click();
    pane.OnUpload();
    auto* loader = qobject_cast<CConfigureLoadFirmwareDlg*>(options->FirmwareLoader());
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(loader->isVisible());
    EXPECT_EQ(loader->windowTitle(), "Load Receiver Firmware");
    ControlOf<QLineEdit>(loader, CConfigureLoadFirmwareDlg::kFileEdit)
        ->setText(QString::fromStdString(image.Path().string()));
    ControlOf<QComboBox>(loader, CConfigureLoadFirmwareDlg::kBufferList)->setCurrentText("Short");
    ASSERT_TRUE(PumpUntil([&] { return loader->ReceiverPortId() == 1; }));
    Picture(*loader, "firmware");
    prompter.questions.clear();
    // The progress window runs its own event loop; a hung upload is ended, failing the step.
    QTimer::singleShot(4 * kWaitMs, loader, [loader] {
        if (auto* progress = loader->findChild<CLoaderProgressDlg*>()) progress->done(QDialog::Rejected);
    });
    ControlOf<QPushButton>(loader, CConfigureLoadFirmwareDlg::kLoadButton)->click();
    EXPECT_EQ(Questions(), std::vector<std::string>{"Load successfully!"});
    std::map<uint32_t, uint8_t> expected;
    for (uint32_t a = 0x8000; a < 0x8000 + 300; ++a) expected[a] = SRecordText::PatternByte(a);
    EXPECT_EQ(bootLoader->Programmed(), expected);
    EXPECT_FALSE(MainFrameTestProbe(*frame).IsFirmwareLoadActive());
    // The receiver is back in its application and the link stays up.
    EXPECT_TRUE(ConnectionDialog()->IsConnected());
    EXPECT_TRUE(services.Io().Channel(kReceiverChannel).IsSerialInputOpen());
    EXPECT_EQ(receiver.Protocol().Mode(), SimMode::kApplication);
}

void UserJourneyTest::QuitWhileLogging() {
    StartLogging(QStringLiteral("LAST.DAT"), false);
    CConfigureLoggingDlg* logging = LoggingDialog();
    const fs::path file = logging->CurrentFile();
    EXPECT_EQ(file, logRoot / "LAST.DAT");
    LetReceiverSend(1500);
    // A ping from the terminal: once its answer is shown, everything the receiver sent before it
    // has reached the program, so the closed log must hold it.
    TypeInTerminal("[PING]");
    ASSERT_TRUE(PumpUntil([&] { return TerminalShows(QStringLiteral("[PING]1")); }));
    prompter.questions.clear();
    prompter.QueueAnswer(PromptAnswer::Yes);
    prompter.QueueAnswer(PromptAnswer::Yes);
    frame->close();
    ASSERT_TRUE(PumpUntil([&] { return !frame->isVisible(); }));
    EXPECT_EQ(Questions(),
              (std::vector<std::string>{"Logging is in progress.\nAre you sure you want to exit?",
                                        "The data communications port is active.\nAre you sure "
                                        "you want to exit?"}));
    EXPECT_FALSE(MainFrameTestProbe(*frame).IsLogging());
    EXPECT_FALSE(services.Io().Channel(kReceiverChannel).IsLogFileOpen());
    EXPECT_FALSE(services.Io().Channel(kReceiverChannel).IsSerialInputOpen());
    const std::string logged = ReadFileBytes(file);
    EXPECT_NE(logged.find("[PING]1\r\n"), std::string::npos) << "the log lost what the program had received";
    EXPECT_NE(receiver.SentBytes().find(logged), std::string::npos)
        << "the last log is not one stretch of the line";
}

TEST_F(UserJourneyTest, FromConnectingToQuittingWhileLogging) {
    {
        SCOPED_TRACE("1. connect with a baud search");
        ConnectWithBaudSearch();
        if (HasFatalFailure()) return;
    }
    {
        SCOPED_TRACE("2. watch the dashboard fill");
        WatchTheDashboard();
        if (HasFatalFailure()) return;
    }
    {
        SCOPED_TRACE("3. open every view");
        OpenEveryView();
        if (HasFatalFailure()) return;
    }
    {
        SCOPED_TRACE("4. log across GPS midnight");
        LogAcrossGpsMidnight();
        if (HasFatalFailure()) return;
    }
    {
        SCOPED_TRACE("5. disconnect");
        Disconnect();
        if (HasFatalFailure()) return;
    }
    {
        SCOPED_TRACE("6. play the log back and jump");
        PlayBackAndJump();
        if (HasFatalFailure()) return;
    }
    {
        SCOPED_TRACE("7. convert to RINEX");
        ConvertToRinex();
        if (HasFatalFailure()) return;
    }
    {
        SCOPED_TRACE("8. dump two messages");
        DumpTwoMessages();
        if (HasFatalFailure()) return;
    }
    {
        SCOPED_TRACE("9. upload firmware");
        UploadFirmware();
        if (HasFatalFailure()) return;
    }
    {
        SCOPED_TRACE("10. quit while logging");
        QuitWhileLogging();
    }
}

}  // namespace
