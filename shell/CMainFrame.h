#pragma once
// The program's main window: menu bar, tools band, status panes, the "Communication", "Input
// Terminal" and "Views" docking panes, the client view with the message tab host, the
// registries of message views and tool dialogs, the one-second timer, and the guarded close.
// It builds no view or dialog: the program's composition (MainFrameParts) makes and registers
// them. Its title and status panes follow the application state; the close guard reads it.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <vector>

#include "frameapi/InfoPanelTexts.h"
#include "frameapi/ProgramStatus.h"
#include "frameapi/StatusPanes.h"
#include "frameapi/ViewNavigator.h"
#include "model/ReceiverWindowServices.h"
#include "shell/AppStateObserver.h"
#include "shell/CDynamicToolbarItem.h"
#include "shell/ToolsBandHost.h"
#include "shell/ViewToolCatalog.h"
#include "widgets/CDockingPaneWnd.h"

class AppCommands;
class CAboutDlg;
class CCommunicationWnd;
class CInfoPanel;
class CTerminalWnd;
class CDockBarTools;
class CMainMenu;
class AppState;
class CMainView;
class CMessageTab;
class CShortcutBarWnd;
class CStatusPaneBar;
class CTaskPanelWnd;
class MainFrameParts;
class MainFrameTestProbe;
class PlaybackStateSource;
class ProfileStore;
class QDialog;
class SessionShutdown;
class TabbedView;

class CMainFrame : public QMainWindow,
                   public AppStateObserver,
                   public StatusPanes,
                   public InfoPanelTexts,
                   public ViewNavigator,
                   public ProgramStatus,
                   public ToolsBandHost {
    Q_OBJECT
    // Tests read the frame's parts and drive its timer and registries through it.
    friend class MainFrameTestProbe;

  public:
    // Status panes.
    static constexpr int kPaneControlPort = 173;
    static constexpr int kPaneLogFile = 119;
    static constexpr int kPaneBattery1 = 171;
    static constexpr int kPaneBattery2 = 172;
    static constexpr int kPaneLocalTime = 129;
    // Docking panes.
    static constexpr int kPaneCommunication = 22213;
    static constexpr int kPaneInputTerminal = 22214;
    static constexpr int kPaneViews = 22215;
    static constexpr int kShortcutItemViews = 7500;
    // The local-time and splash timer.
    static constexpr int kTimerId = 4000;
    static constexpr int kTimerPeriodMs = 1000;
    static constexpr int kSplashTicks = 3;
    // Close waits at most this long for logging to stop and the link to close.
    static constexpr int kCloseWaitLimitMs = 5000;
    static constexpr int kCloseWaitPollMs = 100;
    static constexpr int kTitleId = 52187;

    // The services (the panes' and the boxes'), the sessions the close ends, the profile and the
    // state outlive the frame; parts null: the frame has no views or dialogs.
    CMainFrame(const ReceiverWindowServices& services, SessionShutdown& sessions, ProfileStore& profile,
               AppState& state, MainFrameParts* parts = nullptr, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The About box and the manuals; without them those commands do nothing. It must outlive the frame.
    void SetAppCommands(AppCommands* commands) { appCommands_ = commands; }

    // Builds the whole window; false when a part of it cannot be made.
    bool Create();

    // Registries.
    bool AddView(int stringId, TabbedView* view);
    void AddConfigDialog(int commandId, QDialog* dialog, int imageId);
    // The program's playback answers GetSimulationState; it outlives the frame.
    void SetPlaybackStateSource(const PlaybackStateSource* source) { playbackSource_ = source; }
    TabbedView* FindView(int viewId) const override;
    void ShowView(int viewId) override;
    // WM_SHOW_MESSAGE_VIEW sent to the view: show true asks for its tab, false removes it.
    static void SendShowMessageView(TabbedView* view, bool show);

    // Commands; those of the views and tools come from the catalog.
    void OnCommand(int id) override;
    void ShowTerminal() override;
    void OnConnections() override;

    // The program's settings, for the dialogs that keep their own there.
    ProfileStore& GetProfileStore() const { return profile_; }

    // Services of the dialogs and views; each goes through the application state.
    void SetConnectedPort(const QString& port) override;
    void SetControlPortText(const QString& text) override;
    void SetLogFile(const QString& path) override;
    void SetBattery1Status(BatteryState state) override;
    void SetBattery2Status(BatteryState state) override;
    void SetFirmwareLoadActive(bool active) override;
    PlaybackState GetSimulationState() const override;
    AppMode GetAppMode() const override { return AppMode::Standard; }

    void SetInfoNavigation(const std::vector<QString>& texts) override;
    void SetInfoCorrections(const QString& text) override;
    void SetInfoNtripCorrections(const QString& text) override;
    void SetInfoAgeLimit(const QString& seconds) override;
    void SetInfoRtkMode(bool isBase, const QString& modeText) override;
    void SetInfoRadioMode(const QString& text) override;
    void SetInfoRadioChannel(const QString& text) override;
    void SetInfoNetworkId(const QString& text) override;

    void OnAppStateChanged(AppStateField field) override;

    CMessageTab* GetTabHost() const;
    QString GetTitle() const override { return title_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Close answers: stop logging and drop the receiver link, through the program's sessions.
    virtual void StopLogging();
    virtual void DisconnectPort();

  private:
    QDialog* FindConfigDialog(int commandId) const;
    void ShowConfigDialog(int commandId);
    void CloseAll();
    bool IsFirmwareLoadActive() const;
    bool IsLogging() const;
    bool IsPortActive() const;
    // The one-second timer.
    void OnTimer(int id);
    void UpdateLocalTime();
    void CreateStatusBar();
    void CreateDockingPanes();
    void CreateInfoPanel();
    void CreateTaskPanel();
    void CreateConfigDialogs();
    void OnDockingPaneNotify(CDockingPaneWnd::Notification* record);
    void OnTaskPanelItem(int itemId);
    void ShowTarget(const ViewToolCatalog::Row& row);
    void UpdateTitle();
    void UpdateControlPortPane();
    void UpdateLogFilePane();
    void UpdateBatteryPane(int battery);
    void OnCloseWaitTick();
    void FinishClose();
    void RouteEditCommand(int commandId);
    void FocusNextPane(bool forward);

    ProfileStore& profile_;
    AppState& state_;
    MainFrameParts* parts_;
    CDockingPaneWnd* dockingPanes_ = nullptr;
    CStatusPaneBar* statusBar_ = nullptr;
    // The start-up splash; it stays alive, hidden, after it ends.
    CAboutDlg* splash_ = nullptr;
    int splashCountdown_ = 0;
    CMainView* mainView_ = nullptr;
    const ReceiverWindowServices services_;
    SessionShutdown& sessions_;
    Prompter& prompter_;
    AppCommands* appCommands_ = nullptr;
    // Contents of the "Communication" and "Input Terminal" panes: null until their docking panes
    // first ask for them.
    CCommunicationWnd* communicationWnd_ = nullptr;
    CTerminalWnd* terminalWnd_ = nullptr;
    CInfoPanel* infoPanel_ = nullptr;
    std::vector<QDialog*> dialogs_;
    std::vector<TabbedView*> views_;
    const PlaybackStateSource* playbackSource_ = nullptr;
    std::vector<CDynamicToolbarItem> dialogItems_;
    std::vector<CDynamicToolbarItem> viewItems_;
    QString title_;
    CShortcutBarWnd* shortcutBar_ = nullptr;
    CTaskPanelWnd* taskPanel_ = nullptr;
    CDockBarTools* toolsBand_ = nullptr;
    CMainMenu* menu_ = nullptr;
    QTimer timer_;
    QTimer closeWait_;
    QElapsedTimer closeWaitClock_;
    bool closeApproved_ = false;
    // The longest wait of a close.
    int closeWaitLimitMs_ = kCloseWaitLimitMs;
};
