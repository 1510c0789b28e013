#pragma once
// The program's main window: menu bar, tools band, status bar (MainFrameStatusBar), the docking
// panes (MainFramePanes), the client view with the message tab host, the registry of message
// views and tool dialogs (MainFrameRegistry), the one-second timer, the command routing and the
// guarded close (its wait a MainFrameCloseWait). It builds no view or dialog: the program's
// composition (MainFrameParts) makes and registers them. Its title follows the application
// state; the close guard reads it.

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "frameapi/InfoPanelTexts.h"
#include "frameapi/ProgramStatus.h"
#include "frameapi/StatusPanes.h"
#include "frameapi/ViewNavigator.h"
#include "model/ReceiverWindowServices.h"
#include "shell/AppStateObserver.h"
#include "shell/MainFrameCloseWait.h"
#include "shell/MainFrameRegistry.h"
#include "shell/ToolsBandHost.h"
#include "shell/ViewToolCatalog.h"

class AppCommands;
class CAboutDlg;
class CInfoPanel;
class CDockBarTools;
class CMainMenu;
class AppState;
class CMainView;
class CMessageTab;
class MainFrameParts;
class MainFramePanes;
class MainFrameStatusBar;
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
    // The local-time and splash timer.
    static constexpr int kTimerId = 4000;
    static constexpr int kTimerPeriodMs = 1000;
    static constexpr int kSplashTicks = 3;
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

    // Registries. A view is titled by its catalog row.
    bool AddView(int viewId, TabbedView* view);
    // A view made the first time it is shown or looked for.
    void AddViewWhenOpened(int viewId, std::function<TabbedView*()> make);
    void AddConfigDialog(int commandId, QDialog* dialog, int imageId);
    // A tool dialog made the first time it is shown or looked for.
    void AddConfigDialogWhenOpened(int commandId, std::function<QDialog*()> make, int imageId);
    // The program's playback answers GetSimulationState; it outlives the frame.
    void SetPlaybackStateSource(const PlaybackStateSource* source) { playbackSource_ = source; }
    TabbedView* FindView(int viewId) const override;
    void ShowView(int viewId) override;

    // Commands; those of the views and tools come from the catalog.
    void OnCommand(int id) override;
    void ShowTerminal() override;
    void OnConnections() override;

    // The program's settings, for the dialogs that keep their own there.
    ProfileStore& GetProfileStore() const { return profile_; }
    // The views the parts describe and the tool dialogs.
    const ViewToolCatalog& Catalog() const { return catalog_; }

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
    void CloseAll();
    // The one-second timer.
    void OnTimer(int id);
    void CreateToolsBand();
    void CreateInfoPanel();
    void CreateConfigDialogs();
    void OnTaskPanelItem(int itemId);
    void ShowTarget(const ViewToolCatalog::Row& row);
    void UpdateTitle();
    void RouteEditCommand(int commandId);

    ProfileStore& profile_;
    AppState& state_;
    MainFrameParts* parts_;
    const ViewToolCatalog catalog_;
    const ReceiverWindowServices services_;
    SessionShutdown& sessions_;
    Prompter& prompter_;
    AppCommands* appCommands_ = nullptr;
    const PlaybackStateSource* playbackSource_ = nullptr;
    QString title_;
    MainFrameRegistry registry_;
    MainFrameCloseWait closeWait_;
    // Made by Create.
    CMainView* mainView_ = nullptr;
    std::unique_ptr<MainFrameStatusBar> statusPanes_;
    MainFramePanes* panes_ = nullptr;
    CInfoPanel* infoPanel_ = nullptr;
    CDockBarTools* toolsBand_ = nullptr;
    CMainMenu* menu_ = nullptr;
    // The start-up splash; it stays alive, hidden, after it ends.
    CAboutDlg* splash_ = nullptr;
    int splashCountdown_ = 0;
    QTimer timer_;
};
