/*
 * The program's main window. Create must run once after construction: it builds the central view,
 * then hands its tab host to the registry, then the status bar, the tools band with the info panel
 * inside it, the docking panes, the menu, the splash and the configuration dialogs, and finally
 * starts the timer. Menu commands and task-panel items both go through the view and tool catalog
 * first, so any id found there opens a view or dialog, while OnCommand's switch handles the fixed
 * commands. The SetInfo services pass Latin-1 text to the info panel; the other setters write into
 * AppState, whose observer callback keeps the title in step with the port. closeEvent asks before
 * exiting, stops logging and the port, and may wait through closeWait_, which calls close() again.
 */
#include "shell/CMainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

#include "frameapi/CatalogIds.h"
#include "frameapi/PlaybackStateSource.h"
#include "platform/Prompter.h"
#include "shell/AppCommands.h"
#include "shell/AppState.h"
#include "shell/CAboutDlg.h"
#include "shell/CCommandBarsTheme.h"
#include "shell/CDockBarTools.h"
#include "shell/CInfoPanel.h"
#include "shell/CMainMenu.h"
#include "shell/CMainView.h"
#include "shell/CMessageTab.h"
#include "shell/CStringTable.h"
#include "shell/MainFramePanes.h"
#include "shell/MainFrameParts.h"
#include "shell/MainFrameStatusBar.h"
#include "shell/SessionShutdown.h"
#include "widgets/CShellArtwork.h"

CMainFrame::CMainFrame(const ReceiverWindowServices& services, SessionShutdown& sessions,
                       ProfileStore& profile, AppState& state, MainFrameParts* parts, QWidget* parent)
    : QMainWindow(parent),
      profile_(profile),
      state_(state),
      parts_(parts),
      catalog_(parts ? parts->Views() : std::vector<ViewCatalogEntry>{}),
      services_(services),
      sessions_(sessions),
      prompter_(services.prompter),
      closeWait_(state, [this] { close(); }) {
    // No firmware load is marked active at start, the first thing closeEvent checks.
    state_.SetFirmwareLoadActive(false);
    state_.AddObserver(this);
    setObjectName(QStringLiteral("XTPMainFrame"));
    timer_.setInterval(kTimerPeriodMs);
    // The timeout always passes kTimerId, the only id OnTimer acts on.
    connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(kTimerId); });
}

CMainFrame::~CMainFrame() {
    // Stops observing the state before the dialogs are hidden and the frame is taken apart.
    state_.RemoveObserver(this);
    CloseAll();
}

// Null until Create has made the main view.
CMessageTab* CMainFrame::GetTabHost() const { return mainView_ ? mainView_->GetTabHost() : nullptr; }

bool CMainFrame::Create() {
    resize(1100, 830);
    setMinimumSize(600, 450);
    setDockOptions(QMainWindow::AnimatedDocks);

    mainView_ = new CMainView(services_.router, this);
    setCentralWidget(mainView_);
    // The main view must exist first: the registry takes its tab host from it.
    registry_.SetTabHost(GetTabHost());
    statusPanes_ = std::make_unique<MainFrameStatusBar>(*this, state_);
    CreateToolsBand();
    // The band must exist before the parts add their dialogs to it and before the info panel goes
    // into its area.
    if (parts_) parts_->CreateToolsBandDialogs(*this, *toolsBand_);
    CreateInfoPanel();

    panes_ = new MainFramePanes(*this, services_, catalog_, [this](int itemId) { OnTaskPanelItem(itemId); });

    menu_ = new CMainMenu(this);
    menu_->LoadMenu(menuBar(), catalog_);
    connect(menu_, &CMainMenu::Command, this, &CMainFrame::OnCommand);
    // The status bar starts shown, so its menu item starts checked to match.
    if (QAction* statusBarItem = menu_->FindCommand(CommandId::kStatusBar)) statusBarItem->setChecked(true);

    // OnTimer counts this down once per tick and closes the splash when it reaches zero.
    splashCountdown_ = kSplashTicks;
    splash_ = new CAboutDlg(prompter_, this);
    splash_->setModal(false);
    splash_->show();
    splash_->update();

    setWindowIcon(CShellArtwork::ProgramIcon());
    menu_->LoadAccelerators(this);

    CreateConfigDialogs();
    // The local time is shown at once rather than only after the first tick.
    timer_.start();
    statusPanes_->UpdateLocalTime();
    return true;
}

// The tools band spans the full width above the docking panes.
void CMainFrame::CreateToolsBand() {
    CCommandBarsTheme commandBarsTheme;
    menuBar()->setStyleSheet(commandBarsTheme.StyleSheet());
    toolsBand_ = new CDockBarTools(this, prompter_);
    // Expanding: the tool bar then gives the band the window's whole width, not its size hint.
    toolsBand_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* bandBar = new QToolBar(QStringLiteral("Tools"), this);
    bandBar->setObjectName(QStringLiteral("ToolsBandBar%1").arg(CDockBarTools::kControlId));
    bandBar->setMovable(false);
    bandBar->setFloatable(false);
    // With the toggle action disabled and no context menu, the band cannot be hidden from the tool
    // bar's menus.
    bandBar->toggleViewAction()->setEnabled(false);
    bandBar->setContextMenuPolicy(Qt::PreventContextMenu);
    // The first rule, scoped to this bar's object name, removes the bar's border and padding; the
    // theme's rules follow.
    bandBar->setStyleSheet(QStringLiteral("QToolBar#%1 { border: 0px; padding: 0px; spacing: 0px; }")
                               .arg(bandBar->objectName()) +
                           commandBarsTheme.StyleSheet());
    bandBar->layout()->setContentsMargins(0, 0, 0, 0);
    bandBar->addWidget(toolsBand_);
    addToolBar(Qt::TopToolBarArea, bandBar);
}

void CMainFrame::CreateInfoPanel() {
    QWidget* area = toolsBand_->GetInfoPanelArea();
    infoPanel_ = new CInfoPanel(prompter_, area);
    auto* layout = new QVBoxLayout(area);
    // Zero margins let the panel fill the band's whole area.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(infoPanel_);
}

void CMainFrame::OnTaskPanelItem(int itemId) {
    // Task-panel items reach the same ShowTarget as catalog commands; an unknown item id does
    // nothing.
    if (const ViewToolCatalog::Row* row = catalog_.FindByTaskItem(itemId)) ShowTarget(*row);
}

void CMainFrame::ShowTarget(const ViewToolCatalog::Row& row) {
    if (row.kind == ViewToolCatalog::Kind::View) {
        ShowView(row.targetId);
    } else {
        // Rows that are not views are dialogs, shown through the registry.
        registry_.ShowDialog(row.targetId);
    }
}

void CMainFrame::CreateConfigDialogs() {
    // The title is loaded before UpdateTitle, which may append the port name to it.
    title_ = CStringTable::LoadString(kTitleId);
    UpdateTitle();
    if (parts_) parts_->CreateViewsAndTools(*this);
}

// Registries.

bool CMainFrame::AddView(int viewId, TabbedView* view) {
    // The tab title comes from the catalog, so callers give only the id.
    return registry_.AddView(viewId, catalog_.ViewTabTitle(viewId), view);
}

void CMainFrame::AddViewWhenOpened(int viewId, std::function<TabbedView*()> make) {
    // The factory is handed to the registry together with the tab title taken now from the
    // catalog.
    registry_.AddViewWhenOpened(viewId, catalog_.ViewTabTitle(viewId), std::move(make));
}

void CMainFrame::AddConfigDialog(int commandId, QDialog* dialog, int imageId) {
    registry_.AddDialog(commandId, dialog, imageId);
}

void CMainFrame::AddConfigDialogWhenOpened(int commandId, std::function<QDialog*()> make, int imageId) {
    registry_.AddDialogWhenOpened(commandId, std::move(make), imageId);
}

TabbedView* CMainFrame::FindView(int viewId) const { return registry_.FindView(viewId); }

void CMainFrame::ShowView(int viewId) { registry_.ShowView(viewId); }

// Hides, never deletes: the band's three dialogs first, then every registered view and dialog;
// used both by the Close All command and the destructor.
void CMainFrame::CloseAll() {
    if (toolsBand_) {
        for (QDialog* dialog : {toolsBand_->GetProfileDialog(), toolsBand_->GetLoggingDialog(),
                                toolsBand_->GetConnectionDialog()})
            if (dialog) dialog->hide();
    }
    registry_.HideAll();
}

// Commands.

void CMainFrame::OnCommand(int id) {
    // A catalog match wins: an id found there never reaches the switch below.
    if (const ViewToolCatalog::Row* row = catalog_.FindByCommand(id)) {
        ShowTarget(*row);
        return;
    }
    switch (id) {
        case CommandId::kExit:
            close();
            break;
        case CommandId::kUserGuide:
            // With no application commands set, the help and about items do nothing.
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
            // Toggles from the bar's present visibility and keeps the menu check in step with it.
            const bool show = !statusBar()->isVisible();
            statusBar()->setVisible(show);
            if (QAction* item = menu_->FindCommand(id)) item->setChecked(show);
            break;
        }
        case CommandId::kCloseAll:
            CloseAll();
            break;
        case CommandId::kEditCopy:
            // The four edit commands all go to whichever editor has focus.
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
            // true moves to the next pane, false to the previous one.
            panes_->FocusNextPane(GetTabHost(), true);
            break;
        case CommandId::kPreviousPane:
            panes_->FocusNextPane(GetTabHost(), false);
            break;
        default:
            break;
    }
}

namespace {

// The edit commands reach the text editors, which are the widgets that have them.
template <typename Editor>
bool ApplyEditCommand(QWidget* focus, int commandId) {
    // qobject_cast gives null when the focus widget is not of this editor type, so the caller
    // tries the next type; true means the type matched, even for a command the switch ignores.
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
    // isAncestorOf is false for widgets in other top-level windows, dialogs parented to the frame
    // included, so only editors in the main window itself receive edit commands.
    if (!focus || !isAncestorOf(focus)) return;
    if (ApplyEditCommand<QLineEdit>(focus, commandId)) return;
    if (ApplyEditCommand<QTextEdit>(focus, commandId)) return;
    // QPlainTextEdit does not derive from QTextEdit, so it needs its own try.
    ApplyEditCommand<QPlainTextEdit>(focus, commandId);
}

void CMainFrame::ShowTerminal() { panes_->ShowTerminal(); }

void CMainFrame::OnConnections() {
    const PlaybackState state = GetSimulationState();
    // Port setup is refused while a simulation plays or is paused; with no playback source the
    // state is NoPlayback and the dialog opens.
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
    // toLatin1 turns characters outside Latin-1 into '?'; the panel turns the bytes back with
    // Latin1Text.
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

// Only stored in the state: the title follows through OnAppStateChanged.
void CMainFrame::SetConnectedPort(const QString& port) { state_.SetPortName(port.toStdString()); }

void CMainFrame::SetControlPortText(const QString& text) { state_.SetPortStatusText(text.toStdString()); }

void CMainFrame::SetLogFile(const QString& path) { state_.SetLogFile(path.toStdString()); }

void CMainFrame::SetBattery1Status(BatteryState state) { state_.SetBatteryState(1, state); }

void CMainFrame::SetBattery2Status(BatteryState state) { state_.SetBatteryState(2, state); }

void CMainFrame::SetFirmwareLoadActive(bool active) { state_.SetFirmwareLoadActive(active); }

PlaybackState CMainFrame::GetSimulationState() const {
    // Without a playback source no simulation can be running.
    if (!playbackSource_) return PlaybackState::NoPlayback;
    return playbackSource_->GetPlaybackState();
}

// What the frame shows of the application state.

void CMainFrame::OnAppStateChanged(AppStateField field) {
    // Only a change of port name affects the frame itself; the other fields are left to their own
    // observers.
    if (field == AppStateField::PortName) UpdateTitle();
}

void CMainFrame::UpdateTitle() {
    const std::string& port = state_.GetPortName();
    // For example, title "X" with port "COM3" gives "X: COM3", and an empty port leaves the title
    // bare.
    setWindowTitle(port.empty() ? title_ : title_ + QStringLiteral(": ") + QString::fromStdString(port));
}

// Timer.

void CMainFrame::OnTimer(int id) {
    if (id != kTimerId) return;
    statusPanes_->UpdateLocalTime();
    // At 1 the decrement reaches 0 and the splash is closed as accepted; later ticks fail the > 0
    // test, so it is closed only once.
    if (splashCountdown_ > 0 && --splashCountdown_ == 0 && splash_) splash_->done(QDialog::Accepted);
}

// Close.

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The second pass: closeWait_ approves once the waiting ends and calls close() again, which
    // lands here.
    if (closeWait_.Approved()) {
        timer_.stop();
        event->accept();
        return;
    }
    // Ignored from the start, so each early return below keeps the window open.
    event->ignore();
    // A close asked for while the wait runs is dropped; the wait itself closes the window.
    if (closeWait_.Waiting()) return;

    const std::string caption = title_.toStdString();
    // A firmware load blocks exit outright, with no choice offered.
    if (state_.IsFirmwareLoadActive()) {
        prompter_.Ask("A Firmware Downline Load is in progress.\nPlease Stop It Before Exiting", caption,
                      PromptButtons::Ok, PromptIcon::None);
        return;
    }
    // Both questions come first: a No to the second leaves the log running as well as the link.
    const bool logging = state_.IsLogging();
    if (logging && prompter_.Ask("Logging is in progress.\nAre you sure you want to exit?", caption,
                                 PromptButtons::YesNo, PromptIcon::None) != PromptAnswer::Yes)
        return;
    const bool portActive = state_.IsPortActive();
    if (portActive && prompter_.Ask("The data communications port is active.\nAre you sure you want to exit?",
                                    caption, PromptButtons::YesNo, PromptIcon::None) != PromptAnswer::Yes)
        return;
    // Stopped only after every question was answered Yes.
    if (logging) StopLogging();
    if (portActive) DisconnectPort();
    // When the stop and disconnect finished at once the window closes now; otherwise closeWait_
    // polls until they are done.
    if (state_.IsLogging() || state_.IsPortActive()) {
        // The stop and the disconnect finish on this thread's events: poll, never block.
        closeWait_.Start();
        return;
    }
    timer_.stop();
    event->accept();
}

// The session shutdown service does the stopping; the frame only asks for it.
void CMainFrame::StopLogging() { sessions_.StopLogging(); }

void CMainFrame::DisconnectPort() { sessions_.Disconnect(); }
