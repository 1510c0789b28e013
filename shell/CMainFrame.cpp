#include "shell/CMainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDockWidget>
#include <QLayout>
#include <QMenuBar>
#include <QScrollArea>
#include <QToolBar>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "platform/Prompter.h"
#include "shell/CAboutDlg.h"
#include "shell/CCommandBarsTheme.h"
#include "shell/CConnectionSettings.h"
#include "shell/CDockBarTools.h"
#include "shell/CDockingPaneWnd.h"
#include "shell/CMainMenu.h"
#include "shell/CMainView.h"
#include "shell/CMessageTab.h"
#include "shell/CShellArtwork.h"
#include "shell/CShortcutBarWnd.h"
#include "shell/CStatusPaneBar.h"
#include "shell/CStringTable.h"
#include "shell/CTaskPanelWnd.h"
#include "shell/CTessaviewApp.h"
#include "views/CMessageViewBase.h"
#include "views/MessageViewMessages.h"

bool g_firmwareLoadActive = false;

namespace {

constexpr int kReceiverChannel = CQZTFlexIOConfigurator::kReceiverChannel;
constexpr const char* kNotConnected = "Control port: not connected";

// The "Views" pane: groups (caption string ids) and their items with the view or dialog each opens.
struct TaskItem {
    int itemId;
    int viewId;    // 0 for a dialog
    int dialogId;  // 0 for a view
};
struct TaskGroup {
    int captionId;
    std::initializer_list<TaskItem> items;
};
const TaskGroup kTaskGroups[] = {
    {7610,
     {{7612, 50112, 0},
      {7613, 50133, 0},
      {7614, 50109, 0},
      {7615, 50108, 0},
      {7616, 50134, 0},
      {7617, 50135, 0},
      {7618, 50115, 0},
      {7619, 50136, 0}}},
    {7611, {{7620, 0, 51010}, {7621, 0, 51008}, {7601, 0, 51007}, {7622, 0, 51009}}},
    {7599, {{7623, 0, 51011}, {7631, 0, 51012}, {7632, 0, 51013}, {7633, 0, 51014}}},
};
// The image strip of the task panel, in registration order; 4004 and 4009 belong to no item.
const std::vector<int> kTaskImageIds = {7612, 7613, 7614, 7615, 7616, 7617, 7618, 7619, 7620,
                                        7621, 7623, 7631, 7622, 7633, 7632, 4004, 4009, 7601};

// Menu commands that show a view or a tool dialog.
struct CommandTarget {
    int command;
    int viewId;
    int dialogId;
};
const CommandTarget kCommandTargets[] = {
    {32880, 50112, 0}, {32881, 50133, 0}, {32873, 50109, 0}, {32874, 50108, 0},
    {32866, 50134, 0}, {32876, 50135, 0}, {32875, 50115, 0}, {32877, 50136, 0},
    {32871, 0, 51010}, {32829, 0, 51008}, {32828, 0, 51007}, {32830, 0, 51009},
    {32822, 0, 51011}, {32823, 0, 51012}, {32824, 0, 51013}, {32825, 0, 51014},
};

void SendShowMessageView(CMessageViewBase* view, bool show) {
    // Sent, not posted: a direct call on the UI thread.
    WindowMessage msg;
    msg.id = WM_SHOW_MESSAGE_VIEW;
    msg.wParam = 0;
    msg.lParam = show ? 1 : 0;
    view->OnWindowMessage(msg);
}

}  // namespace

CMainFrame::CMainFrame(ProfileStore& profile, QWidget* parent) : QMainWindow(parent), profile_(profile) {
    g_firmwareLoadActive = false;
    setObjectName(QStringLiteral("XTPMainFrame"));
    timer_.setInterval(kTimerPeriodMs);
    connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(kTimerId); });
    closeWait_.setInterval(kCloseWaitPollMs);
    connect(&closeWait_, &QTimer::timeout, this, &CMainFrame::OnCloseWaitTick);
}

CMainFrame::~CMainFrame() {
    CloseAll();
    for (QDialog* dialog : dialogs_) delete dialog;
    dialogs_.clear();
    // The views go without tab notifications: nothing is current any more.
    if (CMessageTab* tabs = GetTabHost()) tabs->blockSignals(true);
    for (CMessageViewBase* view : views_) delete view;
    views_.clear();
}

CMessageTab* CMainFrame::GetTabHost() const { return mainView_ ? mainView_->GetTabHost() : nullptr; }

bool CMainFrame::Create() {
    resize(1100, 830);
    setMinimumSize(600, 450);
    setDockOptions(QMainWindow::AnimatedDocks);

    mainView_ = new CMainView(this);
    setCentralWidget(mainView_);
    CreateStatusBar();

    CCommandBarsTheme commandBarsTheme;
    menuBar()->setStyleSheet(commandBarsTheme.StyleSheet());

    // The tools band spans the full width above the docking panes.
    toolsBand_ = new CDockBarTools(this);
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

    CreateDockingPanes();

    menu_ = new CMainMenu(this);
    menu_->LoadMenu(menuBar());
    connect(menu_, &CMainMenu::Command, this, &CMainFrame::OnCommand);
    if (QAction* statusBarItem = menu_->FindCommand(CStatusPaneBar::kStatusBarId))
        statusBarItem->setChecked(true);

    splashCountdown_ = kSplashTicks;
    splash_ = new CAboutDlg(this);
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
    m_wndStatusBar = new CStatusPaneBar(this);
    setStatusBar(m_wndStatusBar);
    m_wndStatusBar->AddPane(kPaneControlPort, QString::fromLatin1(kNotConnected),
                            CShellArtwork::PaneImage(173));
    m_wndStatusBar->AddPane(kPaneLogFile, QString());
    m_wndStatusBar->AddPane(kPaneBattery1, QString());
    m_wndStatusBar->AddPane(kPaneBattery2, QString());
    m_wndStatusBar->AddPane(0, QString());
    m_wndStatusBar->AddPane(kPaneLocalTime, QStringLiteral("Local Time: "));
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
                                    QSize(200, 80), kPaneCommunication, Qt::Horizontal, fixed);
    dockingPanes_->CreatePane(kPaneViews, CStringTable::LoadString(kPaneViews), QSize(200, 120),
                              Qt::LeftDockWidgetArea, CDockingPaneWnd::kPaneNoCaption);

    shortcutBar_ = new CShortcutBarWnd(this);
    shortcutBar_->setObjectName(QStringLiteral("ShortcutBar"));
    CreateTaskPanel();
    dockingPanes_->RequestPaneWindows();
}

void CMainFrame::CreateTaskPanel() {
    taskPanel_ = new CTaskPanelWnd();
    taskPanel_->setObjectName(QStringLiteral("TaskPanel"));
    connect(taskPanel_, &CTaskPanelWnd::ItemClicked, this, &CMainFrame::OnTaskPanelItem);
    for (const TaskGroup& group : kTaskGroups) {
        const int index = taskPanel_->AddGroup(group.captionId, CStringTable::LoadString(group.captionId));
        for (const TaskItem& item : group.items)
            taskPanel_->AddItem(index, item.itemId, CStringTable::LoadString(item.itemId));
    }
    std::vector<QPixmap> images;
    for (int id : kTaskImageIds) images.push_back(CShellArtwork::LargeImage(id));
    taskPanel_->SetImages(kTaskImageIds, images);

    auto* scroller = new QScrollArea();
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(taskPanel_);
    shortcutBar_->AddItem(kShortcutItemViews, CStringTable::LoadString(kShortcutItemViews), scroller);
    shortcutBar_->SelectItem(kShortcutItemViews);
}

void CMainFrame::OnDockingPaneNotify(int code, QDockWidget* pane) {
    if (code != CDockingPaneWnd::kNotifyShowWindow) return;
    const int id = dockingPanes_->GetPaneId(pane);
    if (dockingPanes_->HasWindow(id)) return;
    if (id == kPaneCommunication) {
        communicationWnd_ = new QWidget(this);
        communicationWnd_->setObjectName(QStringLiteral("Window114"));
        dockingPanes_->AttachWindow(id, communicationWnd_);
    } else if (id == kPaneInputTerminal) {
        terminalWnd_ = new QWidget(this);
        terminalWnd_->setObjectName(QStringLiteral("Window116"));
        terminalWnd_->setFocusPolicy(Qt::StrongFocus);
        dockingPanes_->AttachWindow(id, terminalWnd_);
    } else if (id == kPaneViews) {
        dockingPanes_->AttachWindow(id, shortcutBar_);
    }
}

void CMainFrame::OnTaskPanelItem(int itemId) {
    for (const TaskGroup& group : kTaskGroups)
        for (const TaskItem& item : group.items) {
            if (item.itemId != itemId) continue;
            if (item.viewId != 0) ShowView(item.viewId);
            if (item.dialogId != 0) ShowConfigDialog(item.dialogId);
        }
}

void CMainFrame::CreateConfigDialogs() {
    title_ = CStringTable::LoadString(kTitleId);
    setWindowTitle(title_);
    CreateMessageViews();
    // Tool dialogs, one line each in this order, as each becomes part of the program:
    // AddConfigDialog(51010, new DumpZeph(this), 214);
    // AddConfigDialog(51008, new CConfigureSimulationDlg(this), 206);
    // AddConfigDialog(51007, new CConfigureAlm1BDlg(this), 206);
    // AddConfigDialog(51009, new CConfigureObsforgeDlg(this), 207);
    // AddConfigDialog(51011, new CConfigureQJVQuickStartDlg(this), 205);
    // AddConfigDialog(51012, new CConfigureNavModeDlg(this), 208);
    // AddConfigDialog(51013, new CConfigureBrasketRadio(this), 209);
    // AddConfigDialog(51014, new CConfigureBrasketBattery(this), 210);
}

void CMainFrame::CreateMessageViews() {
    // Message views, one line each in this order, as each becomes part of the program. The
    // dashboard has no view item, so it is sent WM_SHOW_MESSAGE_VIEW directly and is the first tab:
    // AddView(50008, new CMessageViewDashBoard(GetTabHost()));
    // SendShowMessageView(FindView(50008), true);
    // AddView(50112, new CNewMessageViewPvt1b(GetTabHost()));
    // AddView(50133, new CNewMessageViewHelioray(GetTabHost()));
    // AddView(50109, new CNewMessageViewChannelStatus(GetTabHost()));
    // AddView(50108, new CNewMessageViewMeas1b(GetTabHost()));
    // AddView(50134, new CNewMessageViewReceiverOptions(GetTabHost()));
    // AddView(50135, new CNewMessageViewSkyPlot(GetTabHost()));
    // AddView(50115, new CNewMessageViewNmea(GetTabHost()));
    // AddView(50136, new MessageViewRawData(GetTabHost()));
}

// Registries.

bool CMainFrame::AddView(int stringId, CMessageViewBase* view) {
    CMessageTab* tabs = GetTabHost();
    if (!view || !tabs) return false;
    const QString title = CStringTable::LoadTitle(stringId);
    view->SetViewId(stringId);
    view->SetTitle(title);
    const bool added = tabs->AddView(title, view->GetTabParam(), view->GetViewFlags(), view);
    if (view->GetViewFlags() & 2) viewItems_.push_back({title, view, stringId, -1, false});
    views_.push_back(view);
    return added;
}

void CMainFrame::AddConfigDialog(int commandId, QDialog* dialog, int imageId) {
    if (!dialog) return;
    dialogItems_.push_back({CStringTable::LoadString(commandId), dialog, commandId, imageId, false});
    dialogs_.push_back(dialog);
}

CMessageViewBase* CMainFrame::FindView(int viewId) const {
    for (CMessageViewBase* view : views_)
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
        SendShowMessageView(static_cast<CMessageViewBase*>(item.window), true);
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
        SendShowMessageView(static_cast<CMessageViewBase*>(item.window), false);
    }
}

// Commands.

void CMainFrame::OnCommand(int id) {
    for (const CommandTarget& target : kCommandTargets) {
        if (target.command != id) continue;
        if (target.viewId != 0) ShowView(target.viewId);
        if (target.dialogId != 0) ShowConfigDialog(target.dialogId);
        return;
    }
    CTessaviewApp* app = CTessaviewApp::Instance();
    switch (id) {
        case 57665:
            close();
            break;
        case 32847:
            if (app) app->OnUserGuide();
            break;
        case 32878:
            if (app) app->OnTechnicalReference();
            break;
        case 57664:
            if (app) app->OnAppAbout();
            break;
        case 32869:
            ShowTerminal();
            break;
        case 32867:
            toolsBand_->OnViewEditProfile();
            break;
        case 32870:
            toolsBand_->OnDataLogging();
            break;
        case 32865:
            OnConnections();
            break;
        case 32864:
            toolsBand_->OnPreferences();
            break;
        case CStatusPaneBar::kStatusBarId: {
            const bool show = !m_wndStatusBar->isVisible();
            m_wndStatusBar->setVisible(show);
            if (QAction* item = menu_->FindCommand(id)) item->setChecked(show);
            break;
        }
        case 32831:
            CloseAll();
            break;
        case 57634:
            RouteEditCommand("copy");
            break;
        case 57637:
            RouteEditCommand("paste");
            break;
        case 57635:
            RouteEditCommand("cut");
            break;
        case 57643:
            RouteEditCommand("undo");
            break;
        case 57680:
            FocusNextPane(true);
            break;
        case 57681:
            FocusNextPane(false);
            break;
        default:
            break;
    }
}

void CMainFrame::RouteEditCommand(const char* slot) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus)) return;
    const QByteArray signature = QByteArray(slot) + "()";
    if (focus->metaObject()->indexOfSlot(signature.constData()) >= 0) QMetaObject::invokeMethod(focus, slot);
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

void CMainFrame::ShowTerminal() { dockingPanes_->ShowPane(kPaneInputTerminal, true); }

void CMainFrame::OnConnections() {
    const int state = GetSimulationState();
    if (state == 1 || state == 2) {
        if (Prompter* prompter = Prompter::Instance())
            prompter->Ask("Please close the simulation to run port configuration!", title_.toStdString(),
                          PromptButtons::Ok, PromptIcon::Error);
        return;
    }
    CDockBarTools::ShowDialog(toolsBand_->GetConnectionDialog());
}

// Services.

void CMainFrame::SetConnectedPort(const QString& port) {
    portActive_ = !port.isEmpty();
    setWindowTitle(portActive_ ? title_ + QStringLiteral(": ") + port : title_);
}

void CMainFrame::SetLogFile(const QString& path) {
    if (path.isEmpty()) {
        m_wndStatusBar->SetPaneText(kPaneLogFile, QStringLiteral("Log File: None"));
        m_wndStatusBar->SetPaneColors(kPaneLogFile, QColor(255, 255, 255), QColor(128, 128, 255));
        logging_ = false;
        return;
    }
    m_wndStatusBar->SetPaneText(kPaneLogFile, QStringLiteral("Logging to File ") + path);
    m_wndStatusBar->SetPaneColors(kPaneLogFile, QColor(0, 0, 0), QColor(128, 255, 128));
    logging_ = true;
}

namespace {

struct BatteryLook {
    const char* text1;
    const char* text2;
    QColor text;
    QColor background;
};

// The two batteries' texts differ in the blank before the colon; each is shown as it is.
BatteryLook BatteryLookOf(int state) {
    switch (state) {
        case 1:
            return {"Battery 1 Not Installed", "Battery 2 Not Installed", QColor(255, 255, 255), QColor()};
        case -1:
            return {"Battery 1 : Time To Replace", "Battery 2: Time To Replace", QColor(255, 255, 255),
                    QColor(128, 0, 0)};
        case 2:
            return {"Battery 1 : Starting to Run Down", "Battery 2: Starting to Run Down", QColor(0, 0, 0),
                    QColor(255, 128, 0)};
        default:
            return {"Battery 1 : Good", "Battery 2 : Good", QColor(255, 255, 255), QColor(0, 128, 0)};
    }
}

}  // namespace

void CMainFrame::SetBattery1Status(int state) {
    if (!m_wndStatusBar || !m_wndStatusBar->HasPane(kPaneBattery1)) return;
    const BatteryLook look = BatteryLookOf(state);
    m_wndStatusBar->SetPaneText(kPaneBattery1, QString::fromLatin1(look.text1));
    m_wndStatusBar->SetPaneColors(kPaneBattery1, look.text, look.background);
}

void CMainFrame::SetBattery2Status(int state) {
    if (!m_wndStatusBar || !m_wndStatusBar->HasPane(kPaneBattery2)) return;
    const BatteryLook look = BatteryLookOf(state);
    m_wndStatusBar->SetPaneText(kPaneBattery2, QString::fromLatin1(look.text2));
    m_wndStatusBar->SetPaneColors(kPaneBattery2, look.text, look.background);
}

int CMainFrame::GetSimulationState() const {
    QDialog* playback = FindConfigDialog(51008);
    if (!playback) return 4;
    // The playback dialog answers through its invokable GetState().
    int state = 0;
    QMetaObject::invokeMethod(playback, "GetState", Qt::DirectConnection, Q_RETURN_ARG(int, state));
    return state;
}

void CMainFrame::SetBaudRate(int baud) {
    if (QDialog* connection = toolsBand_ ? toolsBand_->GetConnectionDialog() : nullptr)
        QMetaObject::invokeMethod(connection, "SelectBaudRate", Qt::DirectConnection, Q_ARG(int, baud));
}

// Connection settings.

QString CMainFrame::GetConnectionSetting(int index) {
    LoadConnectionSettings();
    return g_connectionSettings.Get(index);
}

void CMainFrame::SetConnectionSetting(int index, const QString& value) {
    g_connectionSettings.Set(index, value);
}

void CMainFrame::SaveConnectionSettings() { g_connectionSettings.Save(profile_); }

void CMainFrame::LoadConnectionSettings() { g_connectionSettings.Load(profile_); }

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
    m_wndStatusBar->SetPaneText(kPaneLocalTime, QString::fromStdString(text.str()));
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

    Prompter* prompter = Prompter::Instance();
    const std::string caption = title_.toStdString();
    if (g_firmwareLoadActive) {
        if (prompter)
            prompter->Ask("A Firmware Downline Load is in progress.\nPlease Stop It Before Exiting", caption,
                          PromptButtons::Ok, PromptIcon::None);
        return;
    }
    if (logging_) {
        if (!prompter || prompter->Ask("Logging is in progress.\nAre you sure you want to exit?", caption,
                                       PromptButtons::YesNo, PromptIcon::None) != PromptAnswer::Yes)
            return;
        StopLogging();
    }
    if (portActive_) {
        if (!prompter ||
            prompter->Ask("The data communications port is active.\nAre you sure you want to exit?", caption,
                          PromptButtons::YesNo, PromptIcon::None) != PromptAnswer::Yes)
            return;
        DisconnectPort();
    }
    if (logging_ || portActive_) {
        // The stop and the disconnect finish on this thread's events: poll, never block.
        closeWaitClock_.start();
        closeWait_.start();
        return;
    }
    timer_.stop();
    event->accept();
}

void CMainFrame::OnCloseWaitTick() {
    if ((logging_ || portActive_) && closeWaitClock_.elapsed() < closeWaitLimitMs_) return;
    FinishClose();
}

void CMainFrame::FinishClose() {
    closeWait_.stop();
    closeApproved_ = true;
    close();
}

void CMainFrame::StopLogging() {
    QDialog* logging = toolsBand_ ? toolsBand_->GetLoggingDialog() : nullptr;
    if (logging && QMetaObject::invokeMethod(logging, "StopLogging", Qt::DirectConnection)) return;
    CQZTFlexIOConfigurator* io = CQZTFlexIOConfigurator::GetInstance();
    if (io->IsLogFileOpen(kReceiverChannel)) io->CloseLogFile(kReceiverChannel);
    SetLogFile(QString());
}

void CMainFrame::DisconnectPort() {
    QDialog* connection = toolsBand_ ? toolsBand_->GetConnectionDialog() : nullptr;
    if (connection && QMetaObject::invokeMethod(connection, "OnDisconnect", Qt::DirectConnection)) return;
    CQZTFlexIOConfigurator* io = CQZTFlexIOConfigurator::GetInstance();
    if (io->IsSerialInputOpen(kReceiverChannel)) io->CloseSerialInput(kReceiverChannel);
    if (io->IsEthernetInputOpen()) io->CloseEthernetInput();
    m_wndStatusBar->SetPaneText(kPaneControlPort, QString::fromLatin1(kNotConnected));
    SetConnectedPort(QString());
}
