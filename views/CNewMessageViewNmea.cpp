#include "views/CNewMessageViewNmea.h"

#include <QMenu>
#include <string>
#include <string_view>

#include "flexio/FlexIOTypes.h"
#include "views/NmeaRateReport.h"

namespace {

struct MenuItem {
    int command;
    const char* text;
};

constexpr MenuItem kAlmanacMenu[] = {{CNewMessageViewNmea::kClearAll, "Clear All Sentences"},
                                     {CNewMessageViewNmea::kAllRatesOnce, "Set All Rates to Once"},
                                     {CNewMessageViewNmea::kStopAll, "Stop All Sentences"},
                                     {CNewMessageViewNmea::kPauseAll, "Pause All Sentences"},
                                     {CNewMessageViewNmea::kUnpauseAll, "Un-Pause All Sentences"}};

constexpr MenuItem kRegularMenu[] = {{CNewMessageViewNmea::kClearAll, "Clear All Sentences"},
                                     {CNewMessageViewNmea::kAllRates1Hz, "Set All Rates to 1Hz"},
                                     {CNewMessageViewNmea::kStopAll, "Stop All Sentences"},
                                     {CNewMessageViewNmea::kPauseAll, "Pause All Sentences"},
                                     {CNewMessageViewNmea::kUnpauseAll, "Un-Pause All Sentences"}};

}  // namespace

CNewMessageViewNmea::CNewMessageViewNmea(const ReceiverWindowServices& services, ReceiverModel& model,
                                         QWidget* owner)
    : CMessageViewBase(services, model, owner) {
    AddSubscription("ALL");
    ExceptionReport().Guard(40, [&] {
        almanacReport_ = new NmeaRateReport(model_.Almanac(), this);
        regularReport_ = new NmeaRateReport(model_.Regular(), this);
        ConnectReport(almanacReport_, model_.Almanac(), kAlmanacTable);
        ConnectReport(regularReport_, model_.Regular(), kRegularTable);
    });
    constexpr int kOptions = CDockingPaneWnd::kPaneRefreshable | CDockingPaneWnd::kPaneHasMenuButton;
    CDockingPaneWnd& panes = DockingPanes();
    panes.CreatePane(kAlmanacPane, QStringLiteral("Limited Scheduling Sentences"), QSize(300, 350),
                     Qt::TopDockWidgetArea, kOptions);
    panes.CreatePaneNextTo(kRegularPane, QStringLiteral("All Other Sentences"), QSize(300, 900), kAlmanacPane,
                           CDockingPaneWnd::Side::Bottom, kOptions);
    AttachPaneWindows();
}

void CNewMessageViewNmea::ConnectReport(NmeaRateReport* report, NmeaRateTable& table, MenuTable menuTable) {
    connect(report, &NmeaRateReport::Editing, this, [this](bool editing) { model_.SetEditing(editing); });
    connect(report, &NmeaRateReport::RateChosen, this, [this, &table](int row, OutputRate rate) {
        model_.SetEditing(false);
        const std::string command = table.ChooseRate(row, rate);
        if (!command.empty()) SendCommand(command);
    });
    connect(report, &NmeaRateReport::PausedChanged, this,
            [&table](int row, bool paused) { table.SetPaused(row, paused); });
    connect(report, &QWidget::customContextMenuRequested, this, [this, report, menuTable](const QPoint& at) {
        PopUpContextMenu(menuTable, report->viewport()->mapToGlobal(at));
    });
}

void CNewMessageViewNmea::PopUpContextMenu(MenuTable table, const QPoint& screenPoint) {
    QMenu* menu = CreateContextMenu(table, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(screenPoint);
}

void CNewMessageViewNmea::OnPaneContextMenu(int paneId, const QPoint& screenPoint) {
    if (paneId == kAlmanacPane) PopUpContextMenu(kAlmanacTable, screenPoint);
    if (paneId == kRegularPane) PopUpContextMenu(kRegularTable, screenPoint);
}

QMenu* CNewMessageViewNmea::CreateContextMenu(MenuTable table, QWidget* parent) {
    auto* menu = new QMenu(parent);
    if (table == kNoTable) return menu;
    for (const MenuItem& item : table == kAlmanacTable ? kAlmanacMenu : kRegularMenu) {
        QAction* action = menu->addAction(QString::fromLatin1(item.text));
        const int command = item.command;
        connect(action, &QAction::triggered, this,
                [this, table, command] { RunMenuCommand(table, command); });
    }
    return menu;
}

void CNewMessageViewNmea::RunMenuCommand(MenuTable table, int command) {
    if (table == kNoTable) return;
    NmeaRateTable& rates = table == kAlmanacTable ? model_.Almanac() : model_.Regular();
    switch (command) {
        case kClearAll:
            rates.ClearContents();
            break;
        case kAllRates1Hz:
            if (table == kRegularTable) SendAll(rates.SetAllRates(RATE_1HZ));
            break;
        case kAllRatesOnce:
            if (table == kAlmanacTable) SendAll(rates.SetAllRates(RATE_ONCE));
            break;
        case kStopAll:
            SendAll(rates.SetAllRates(RATE_OFF));
            break;
        case kPauseAll:
            rates.PauseAll(true);
            break;
        case kUnpauseAll:
            rates.PauseAll(false);
            break;
        default:
            return;
    }
    Populate();
}

void CNewMessageViewNmea::SendAll(const std::vector<std::string>& commands) {
    for (const std::string& command : commands) SendCommand(command);
}

void CNewMessageViewNmea::OnTabActivated() { SendCommand(kListingRequest); }

void CNewMessageViewNmea::OnUpdate(const ReceiverUpdate& update) {
    ExceptionReport().Guard(41, [&] {
        const std::string_view text(update.data, size_t(update.length));
        bool changed = false;
        if (update.type == PACKET_NMEA)
            changed = model_.TakeSentence(text);
        else if (update.id == MessageId::kOutput)
            changed = model_.TakeListingLine(std::string(text));
        if (changed) refresh_.Request();
    });
}

void CNewMessageViewNmea::Populate() {
    almanacReport_->Populate();
    regularReport_->Populate();
}

QWidget* CNewMessageViewNmea::OnPaneWindowRequest(int paneId) {
    if (paneId == kAlmanacPane) return almanacReport_;
    if (paneId == kRegularPane) return regularReport_;
    return nullptr;
}

void CNewMessageViewNmea::OnPaneRefresh(int paneId) {
    if (paneId == kAlmanacPane || paneId == kRegularPane) SendCommand(kListingRequest);
}
