#include "shell/CMainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDockWidget>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "flexio/LogFileDevice.h"
#include "flexio/ReceiverPortControl.h"
#include "frameapi/CatalogIds.h"
#include "frameapi/MessageViewMessages.h"
#include "frameapi/PlaybackStateSource.h"
#include "frameapi/TabbedView.h"
#include "platform/Prompter.h"
#include "shell/AppCommands.h"
#include "shell/AppState.h"
#include "shell/CAboutDlg.h"
#include "shell/CCommandBarsTheme.h"
#include "shell/CCommunicationWnd.h"
#include "shell/CDockBarTools.h"
#include "shell/CInfoPanel.h"
#include "shell/CMainMenu.h"
#include "shell/CMainView.h"
#include "shell/CMessageTab.h"
#include "shell/CShortcutBarWnd.h"
#include "shell/CStatusPaneBar.h"
#include "shell/CStringTable.h"
#include "shell/CTaskPanelWnd.h"
#include "shell/CTerminalWnd.h"
#include "shell/MainFrameParts.h"
#include "shell/SessionShutdown.h"
#include "widgets/CDockingPaneWnd.h"
#include "widgets/CShellArtwork.h"

namespace {

constexpr const char* kNotConnected = "Control port: not connected";

}  // namespace

CMainFrame::CMainFrame(const ReceiverWindowServices& services, SessionShutdown& sessions,
                       ProfileStore& profile, AppState& state, MainFrameParts* parts, QWidget* parent)
    : QMainWindow(parent),
      profile_(profile),
      state_(state),
      parts_(parts),
      services_(services),
      sessions_(sessions),
      prompter_(services.prompter) {
    state_.SetFirmwareLoadActive(false);
    state_.AddObserver(this);
    setObjectName(QStringLiteral("XTPMainFrame"));
    timer_.setInterval(kTimerPeriodMs);
    connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(kTimerId); });
    closeWait_.setInterval(kCloseWaitPollMs);
    connect(&closeWait_, &QTimer::timeout, this, &CMainFrame::OnCloseWaitTick);
}

CMainFrame::~CMainFrame() {
    state_.RemoveObserver(this);
    CloseAll();
    for (QDialog* dialog : dialogs_) delete dialog;
    dialogs_.clear();
    // The views go without tab notifications: nothing is current any more.
    if (CMessageTab* tabs = GetTabHost()) tabs->blockSignals(true);
    for (TabbedView* view : views_) delete view;
    views_.clear();
}

CMessageTab* CMainFrame::GetTabHost() const { return mainView_ ? mainView_->GetTabHost() : nullptr; }

bool CMainFrame::Create() {
    resize(1100, 830);
    setMinimumSize(600, 450);
    setDockOptions(QMainWindow::AnimatedDocks);

    mainView_ = new CMainView(services_.router, this);
    setCentralWidget(mainView_);
    CreateStatusBar();

    CCommandBarsTheme commandBarsTheme;
    menuBar()->setStyleSheet(commandBarsTheme.StyleSheet());

    // The tools band spans the full width above the docking panes.
    toolsBand_ = new CDockBarTools(this, prompter_);
    // Expanding: the tool bar then gives the band the window's whole width, not its size hint.
    toolsBand_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* bandBar = new QToolBar(QStringLiteral("Tools"), this);
    bandBar->setObjectName(QStringLiteral("ToolsBandBar%1").arg(CDockBarTools::kControlId));
    bandBar->setMovable(false);
    bandBar->setFloatable(false);
    bandBar->toggleViewAction()->setEnabled(false);
    bandBar->setContextMenuPolicy(Qt::PreventContextMenu);
    bandBar->setStyleSheet(QStringLiteral("QToolBar#%1 { border: 0px; padding: 0px; spacing: 0px; }")
                               .arg(bandBar->objectName()) +
                           commandBarsTheme.StyleSheet());
    bandBar->layout()->setContentsMargins(0, 0, 0, 0);
    bandBar->addWidget(toolsBand_);
    addToolBar(Qt::TopToolBarArea, bandBar);
    if (parts_) parts_->CreateToolsBandDialogs(*this, *toolsBand_);
    CreateInfoPanel();

    CreateDockingPanes();

    menu_ = new CMainMenu(this);
    menu_->LoadMenu(menuBar());
    connect(menu_, &CMainMenu::Command, this, &CMainFrame::OnCommand);
    if (QAction* statusBarItem = menu_->FindCommand(CommandId::kStatusBar)) statusBarItem->setChecked(true);

    splashCountdown_ = kSplashTicks;
    splash_ = new CAboutDlg(prompter_, this);
    splash_->setModal(false);
    splash_->show();
    splash_->update();

    setWindowIcon(CShellArtwork::ProgramIcon());
    menu_->LoadAccelerators(this);

    CreateConfigDialogs();
    timer_.start();
    UpdateLocalTime();
    return true;
}

void CMainFrame::CreateStatusBar() {
    statusBar_ = new CStatusPaneBar(this);
    setStatusBar(statusBar_);
    // The two panes that name paths give way first, so the batteries and the time stay whole.
    statusBar_->AddPane(kPaneControlPort, QString::fromLatin1(kNotConnected), CShellArtwork::PaneImage(173),
                        CStatusPaneBar::PaneWidth::kGivesWay);
    statusBar_->AddPane(kPaneLogFile, QString(), QPixmap(), CStatusPaneBar::PaneWidth::kGivesWay);
    statusBar_->AddPane(kPaneBattery1, QString());
    statusBar_->AddPane(kPaneBattery2, QString());
    statusBar_->AddPane(0, QString());
    statusBar_->AddPane(kPaneLocalTime, QStringLiteral("Local Time: "));
}

void CMainFrame::CreateDockingPanes() {
    dockingPanes_ = new CDockingPaneWnd();
    dockingPanes_->setParent(this);
    dockingPanes_->InstallDockingPanes(this);
    connect(dockingPanes_, &CDockingPaneWnd::PaneNotification, this, &CMainFrame::OnDockingPaneNotify);

    const int fixed = CDockingPaneWnd::kPaneNoCloseable | CDockingPaneWnd::kPaneNoFloatable;
    dockingPanes_->CreatePane(kPaneCommunication, CStringTable::LoadString(kPaneCommunication),
                              QSize(200, 80), Qt::BottomDockWidgetArea, fixed);
    dockingPanes_->CreatePaneNextTo(kPaneInputTerminal, CStringTable::LoadString(kPaneInputTerminal),
                                    QSize(200, 80), kPaneCommunication, CDockingPaneWnd::Side::Right, fixed);
    dockingPanes_->CreatePane(kPaneViews, CStringTable::LoadString(kPaneViews), QSize(200, 120),
                              Qt::LeftDockWidgetArea, CDockingPaneWnd::kPaneNoCaption);

    shortcutBar_ = new CShortcutBarWnd(this);
    shortcutBar_->setObjectName(QStringLiteral("ShortcutBar"));
    CreateTaskPanel();
    // The "Views" pane as wide as its captions need, with room for the scroll bar of a short window.
    if (QDockWidget* views = dockingPanes_->FindPane(kPaneViews))
        resizeDocks({views},
                    {taskPanel_->sizeHint().width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent)},
                    Qt::Horizontal);
    dockingPanes_->RequestPaneWindows();
}

void CMainFrame::CreateInfoPanel() {
    QWidget* area = toolsBand_->GetInfoPanelArea();
    infoPanel_ = new CInfoPanel(prompter_, area);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(infoPanel_);
}

void CMainFrame::CreateTaskPanel() {
    taskPanel_ = new CTaskPanelWnd();
    taskPanel_->setObjectName(QStringLiteral("TaskPanel"));
    connect(taskPanel_, &CTaskPanelWnd::ItemClicked, this, &CMainFrame::OnTaskPanelItem);
    const auto& sections = ViewToolCatalog::Sections();
    for (int section = 0; section < int(sections.size()); ++section) {
        const int captionId = sections[section].groupCaptionId;
        const int index = taskPanel_->AddGroup(captionId, CStringTable::LoadString(captionId));
        for (const ViewToolCatalog::Row* row : ViewToolCatalog::RowsOf(section))
            if (row->taskItem != 0)
                taskPanel_->AddItem(index, row->taskItem, CStringTable::LoadString(row->taskItem));
    }
    const std::vector<int>& imageIds = ViewToolCatalog::TaskImageStrip();
    std::vector<QPixmap> images;
    for (int id : imageIds) images.push_back(CShellArtwork::LargeImage(id));
    taskPanel_->SetImages(imageIds, images);

    auto* scroller = new QScrollArea();
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(taskPanel_);
    shortcutBar_->AddItem(kShortcutItemViews, CStringTable::LoadString(kShortcutItemViews), scroller);
    shortcutBar_->SelectItem(kShortcutItemViews);
}

void CMainFrame::OnDockingPaneNotify(CDockingPaneWnd::Notification* record) {
    if (record->code != CDockingPaneWnd::kNotifyShowWindow) return;
    const int id = dockingPanes_->GetPaneId(record->pane);
    if (dockingPanes_->HasWindow(id)) return;
    if (id == kPaneCommunication) {
        communicationWnd_ = new CCommunicationWnd(services_, TimeOfDay::Now, this);
        dockingPanes_->AttachWindow(id, communicationWnd_);
    } else if (id == kPaneInputTerminal) {
        terminalWnd_ = new CTerminalWnd(services_, this);
        dockingPanes_->AttachWindow(id, terminalWnd_);
    } else if (id == kPaneViews) {
        dockingPanes_->AttachWindow(id, shortcutBar_);
    }
}

void CMainFrame::OnTaskPanelItem(int itemId) {
    if (const ViewToolCatalog::Row* row = ViewToolCatalog::FindByTaskItem(itemId)) ShowTarget(*row);
}

void CMainFrame::ShowTarget(const ViewToolCatalog::Row& row) {
    if (row.kind == ViewToolCatalog::Kind::View) {
        ShowView(row.targetId);
    } else {
        ShowConfigDialog(row.targetId);
    }
}

void CMainFrame::CreateConfigDialogs() {
    title_ = CStringTable::LoadString(kTitleId);
    UpdateTitle();
    if (parts_) parts_->CreateViewsAndTools(*this);
}

// Registries.

void CMainFrame::SendShowMessageView(TabbedView* view, bool show) {
    if (!view) return;
    // Sent, not posted: a direct call on the UI thread.
    WindowMessage msg;
    msg.id = WM_SHOW_MESSAGE_VIEW;
    msg.wParam = 0;
    msg.lParam = show ? 1 : 0;
    view->OnWindowMessage(msg);
}

bool CMainFrame::AddView(int stringId, TabbedView* view) {
    CMessageTab* tabs = GetTabHost();
    if (!view || !tabs) return false;
    const QString title = CStringTable::LoadTitle(stringId);
    view->SetViewId(stringId);
    view->SetTitle(title);
    const bool added = tabs->AddView(title, view->GetTabParam(), view->GetViewFlags(), view);
    if (view->GetViewFlags() & TabbedView::kViewFlagListed)
        viewItems_.push_back({title, view->ViewWidget(), stringId, -1, false});
    views_.push_back(view);
    return added;
}

void CMainFrame::AddConfigDialog(int commandId, QDialog* dialog, int imageId) {
    if (!dialog) return;
    dialogItems_.push_back({CStringTable::LoadString(commandId), dialog, commandId, imageId, false});
    dialogs_.push_back(dialog);
}

TabbedView* CMainFrame::FindView(int viewId) const {
    for (TabbedView* view : views_)
        if (view->GetViewId() == viewId) return view;
    return nullptr;
}

QDialog* CMainFrame::FindConfigDialog(int commandId) const {
    for (size_t i = 0; i < dialogItems_.size(); ++i)
        if (dialogItems_[i].id == commandId) return dialogs_[i];
    return nullptr;
}

void CMainFrame::ShowView(int viewId) {
    for (CDynamicToolbarItem& item : viewItems_) {
        if (item.id != viewId || !item.window) continue;
        item.visible = true;
        SendShowMessageView(dynamic_cast<TabbedView*>(item.window), true);
        return;
    }
}

void CMainFrame::ShowConfigDialog(int commandId) {
    for (const CDynamicToolbarItem& item : dialogItems_)
        if (item.id == commandId && item.window)
            CDockBarTools::ShowDialog(static_cast<QDialog*>(item.window));
}

void CMainFrame::CloseAll() {
    if (toolsBand_) {
        for (QDialog* dialog : {toolsBand_->GetProfileDialog(), toolsBand_->GetLoggingDialog(),
                                toolsBand_->GetConnectionDialog()})
            if (dialog) dialog->hide();
    }
    for (QDialog* dialog : dialogs_)
        if (dialog) dialog->hide();
    for (CDynamicToolbarItem& item : viewItems_) {
        if (!item.window) continue;
        item.visible = false;
        SendShowMessageView(dynamic_cast<TabbedView*>(item.window), false);
    }
}

// Commands.

void CMainFrame::OnCommand(int id) {
    if (const ViewToolCatalog::Row* row = ViewToolCatalog::FindByCommand(id)) {
        ShowTarget(*row);
        return;
    }
    switch (id) {
        case CommandId::kExit:
            close();
            break;
        case CommandId::kUserGuide:
            if (appCommands_) appCommands_->OnUserGuide();
            break;
        case CommandId::kTechnicalReference:
            if (appCommands_) appCommands_->OnTechnicalReference();
            break;
        case CommandId::kAbout:
            if (appCommands_) appCommands_->OnAppAbout();
            break;
        case CommandId::kInputTerminal:
            ShowTerminal();
            break;
        case CommandId::kViewEditProfile:
            toolsBand_->OnViewEditProfile();
            break;
        case CommandId::kDataLogging:
            toolsBand_->OnDataLogging();
            break;
        case CommandId::kConnections:
            OnConnections();
            break;
        case CommandId::kPreferences:
            toolsBand_->OnPreferences();
            break;
        case CommandId::kStatusBar: {
            const bool show = !statusBar_->isVisible();
            statusBar_->setVisible(show);
            if (QAction* item = menu_->FindCommand(id)) item->setChecked(show);
            break;
        }
        case CommandId::kCloseAll:
            CloseAll();
            break;
        case CommandId::kEditCopy:
            RouteEditCommand(id);
            break;
        case CommandId::kEditPaste:
            RouteEditCommand(id);
            break;
        case CommandId::kEditCut:
            RouteEditCommand(id);
            break;
        case CommandId::kEditUndo:
            RouteEditCommand(id);
            break;
        case CommandId::kNextPane:
            FocusNextPane(true);
            break;
        case CommandId::kPreviousPane:
            FocusNextPane(false);
            break;
        default:
            break;
    }
}

namespace {

// The edit commands reach the text editors, which are the widgets that have them.
template <typename Editor>
bool ApplyEditCommand(QWidget* focus, int commandId) {
    auto* editor = qobject_cast<Editor*>(focus);
    if (!editor) return false;
    switch (commandId) {
        case CommandId::kEditCopy:
            editor->copy();
            break;
        case CommandId::kEditPaste:
            editor->paste();
            break;
        case CommandId::kEditCut:
            editor->cut();
            break;
        case CommandId::kEditUndo:
            editor->undo();
            break;
        default:
            break;
    }
    return true;
}

}  // namespace

void CMainFrame::RouteEditCommand(int commandId) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus)) return;
    if (ApplyEditCommand<QLineEdit>(focus, commandId)) return;
    if (ApplyEditCommand<QTextEdit>(focus, commandId)) return;
    ApplyEditCommand<QPlainTextEdit>(focus, commandId);
}

void CMainFrame::FocusNextPane(bool forward) {
    const QList<QWidget*> panes = {GetTabHost(), communicationWnd_, terminalWnd_, shortcutBar_};
    QWidget* focus = QApplication::focusWidget();
    qsizetype current = -1;
    for (qsizetype i = 0; i < panes.size(); ++i)
        if (panes[i] && focus && (panes[i] == focus || panes[i]->isAncestorOf(focus))) current = i;
    for (qsizetype step = 1; step <= panes.size(); ++step) {
        const qsizetype next = (current + (forward ? step : -step) + 2 * panes.size()) % panes.size();
        if (panes[next] && panes[next]->isVisible()) {
            panes[next]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void CMainFrame::ShowTerminal() {
    dockingPanes_->ShowPane(kPaneInputTerminal, true);
    if (terminalWnd_) terminalWnd_->FocusCommandEdit();
}

void CMainFrame::OnConnections() {
    const PlaybackState state = GetSimulationState();
    if (state == PlaybackState::Playing || state == PlaybackState::Paused) {
        prompter_.Ask("Please close the simulation to run port configuration!", title_.toStdString(),
                      PromptButtons::Ok, PromptIcon::Error);
        return;
    }
    CDockBarTools::ShowDialog(toolsBand_->GetConnectionDialog());
}

// Services.

void CMainFrame::SetInfoNavigation(const std::vector<QString>& texts) {
    std::vector<std::string> shown;
    for (const QString& text : texts) shown.push_back(text.toLatin1().toStdString());
    infoPanel_->SetNavigation(shown);
}

void CMainFrame::SetInfoCorrections(const QString& text) {
    infoPanel_->SetCorrections(text.toLatin1().toStdString());
}

void CMainFrame::SetInfoNtripCorrections(const QString& text) {
    infoPanel_->SetNtripCorrections(text.toLatin1().toStdString());
}

void CMainFrame::SetInfoAgeLimit(const QString& seconds) {
    infoPanel_->SetAgeLimit(seconds.toLatin1().toStdString());
}

void CMainFrame::SetInfoRtkMode(bool isBase, const QString& modeText) {
    infoPanel_->SetRtkMode(isBase, modeText.toLatin1().toStdString());
}

void CMainFrame::SetInfoRadioMode(const QString& text) {
    infoPanel_->SetRadioMode(text.toLatin1().toStdString());
}

void CMainFrame::SetInfoRadioChannel(const QString& text) {
    infoPanel_->SetRadioChannel(text.toLatin1().toStdString());
}

void CMainFrame::SetInfoNetworkId(const QString& text) {
    infoPanel_->SetNetworkId(text.toLatin1().toStdString());
}

void CMainFrame::SetConnectedPort(const QString& port) { state_.SetPortName(port.toStdString()); }

void CMainFrame::SetControlPortText(const QString& text) { state_.SetPortStatusText(text.toStdString()); }

void CMainFrame::SetLogFile(const QString& path) { state_.SetLogFile(path.toStdString()); }

void CMainFrame::SetBattery1Status(BatteryState state) { state_.SetBatteryState(1, state); }

void CMainFrame::SetBattery2Status(BatteryState state) { state_.SetBatteryState(2, state); }

void CMainFrame::SetFirmwareLoadActive(bool active) { state_.SetFirmwareLoadActive(active); }

bool CMainFrame::IsFirmwareLoadActive() const { return state_.IsFirmwareLoadActive(); }

bool CMainFrame::IsLogging() const { return state_.IsLogging(); }

bool CMainFrame::IsPortActive() const { return state_.IsPortActive(); }

PlaybackState CMainFrame::GetSimulationState() const {
    if (!playbackSource_) return PlaybackState::NoPlayback;
    return playbackSource_->GetPlaybackState();
}

// What the frame shows of the application state.

void CMainFrame::OnAppStateChanged(AppStateField field) {
    switch (field) {
        case AppStateField::PortName:
            UpdateTitle();
            break;
        case AppStateField::PortStatusText:
            UpdateControlPortPane();
            break;
        case AppStateField::LogFile:
            UpdateLogFilePane();
            break;
        case AppStateField::Battery1:
            UpdateBatteryPane(1);
            break;
        case AppStateField::Battery2:
            UpdateBatteryPane(2);
            break;
        default:
            break;
    }
}

void CMainFrame::UpdateTitle() {
    const std::string& port = state_.GetPortName();
    setWindowTitle(port.empty() ? title_ : title_ + QStringLiteral(": ") + QString::fromStdString(port));
}

void CMainFrame::UpdateControlPortPane() {
    if (!statusBar_) return;
    const std::string& text = state_.GetPortStatusText();
    statusBar_->SetPaneText(kPaneControlPort,
                            text.empty() ? QString::fromLatin1(kNotConnected) : QString::fromStdString(text));
}

void CMainFrame::UpdateLogFilePane() {
    if (!statusBar_) return;
    if (!state_.IsLogging()) {
        statusBar_->SetPaneText(kPaneLogFile, QStringLiteral("Log File: None"));
        // Black: white on this light blue could hardly be read.
        statusBar_->SetPaneColors(kPaneLogFile, QColor(0, 0, 0), QColor(128, 128, 255));
        return;
    }
    statusBar_->SetPaneText(kPaneLogFile,
                            QStringLiteral("Logging to File ") + QString::fromStdString(state_.GetLogFile()));
    statusBar_->SetPaneColors(kPaneLogFile, QColor(0, 0, 0), QColor(128, 255, 128));
}

namespace {

struct BatteryLook {
    const char* text1;
    const char* text2;
    QColor text;
    QColor background;
};

// The two batteries' texts differ in the blank before the colon; each is shown as it is. A
// battery not installed has no colours of its own: white on the bar's light grey could hardly
// be read, so it takes the bar's own text colour too.
BatteryLook BatteryLookOf(BatteryState state) {
    switch (state) {
        case BatteryState::NotInstalled:
            return {"Battery 1 Not Installed", "Battery 2 Not Installed", QColor(), QColor()};
        case BatteryState::Replace:
            return {"Battery 1 : Time To Replace", "Battery 2: Time To Replace", QColor(255, 255, 255),
                    QColor(128, 0, 0)};
        case BatteryState::RunningDown:
            return {"Battery 1 : Starting to Run Down", "Battery 2: Starting to Run Down", QColor(0, 0, 0),
                    QColor(255, 128, 0)};
        case BatteryState::Good:
            break;
    }
    return {"Battery 1 : Good", "Battery 2 : Good", QColor(255, 255, 255), QColor(0, 128, 0)};
}

}  // namespace

void CMainFrame::UpdateBatteryPane(int battery) {
    const int pane = battery == 1 ? kPaneBattery1 : kPaneBattery2;
    const std::optional<BatteryState> state = state_.GetBatteryState(battery);
    if (!statusBar_ || !statusBar_->HasPane(pane) || !state) return;
    const BatteryLook look = BatteryLookOf(*state);
    statusBar_->SetPaneText(pane, QString::fromLatin1(battery == 1 ? look.text1 : look.text2));
    statusBar_->SetPaneColors(pane, look.text, look.background);
}

// Timer.

void CMainFrame::OnTimer(int id) {
    if (id != kTimerId) return;
    UpdateLocalTime();
    if (splashCountdown_ > 0 && --splashCountdown_ == 0 && splash_) splash_->done(QDialog::Accepted);
}

void CMainFrame::UpdateLocalTime() {
    // Day and month names in the C locale, whatever the desktop's language.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::put_time(&local, "%A, %B %d, %Y %H:%M:%S");
    statusBar_->SetPaneText(kPaneLocalTime, QString::fromStdString(text.str()));
}

// Close.

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (closeApproved_) {
        timer_.stop();
        event->accept();
        return;
    }
    event->ignore();
    if (closeWait_.isActive()) return;

    const std::string caption = title_.toStdString();
    if (state_.IsFirmwareLoadActive()) {
        prompter_.Ask("A Firmware Downline Load is in progress.\nPlease Stop It Before Exiting", caption,
                      PromptButtons::Ok, PromptIcon::None);
        return;
    }
    if (state_.IsLogging()) {
        if (prompter_.Ask("Logging is in progress.\nAre you sure you want to exit?", caption,
                          PromptButtons::YesNo, PromptIcon::None) != PromptAnswer::Yes)
            return;
        StopLogging();
    }
    if (state_.IsPortActive()) {
        if (prompter_.Ask("The data communications port is active.\nAre you sure you want to exit?", caption,
                          PromptButtons::YesNo, PromptIcon::None) != PromptAnswer::Yes)
            return;
        DisconnectPort();
    }
    if (state_.IsLogging() || state_.IsPortActive()) {
        // The stop and the disconnect finish on this thread's events: poll, never block.
        closeWaitClock_.start();
        closeWait_.start();
        return;
    }
    timer_.stop();
    event->accept();
}

void CMainFrame::OnCloseWaitTick() {
    if ((state_.IsLogging() || state_.IsPortActive()) && closeWaitClock_.elapsed() < closeWaitLimitMs_)
        return;
    FinishClose();
}

void CMainFrame::FinishClose() {
    closeWait_.stop();
    closeApproved_ = true;
    close();
}

void CMainFrame::StopLogging() { sessions_.StopLogging(); }

void CMainFrame::DisconnectPort() { sessions_.Disconnect(); }
