#pragma once
// What tests read of a main frame beyond what the program uses: its parts, registries, timers and
// state, and the commands they drive directly.

#include <vector>

#include "shell/CMainFrame.h"

class MainFrameTestProbe {
  public:
    explicit MainFrameTestProbe(CMainFrame& frame) : frame_(frame) {}

    CStatusPaneBar* GetStatusBar() const { return frame_.statusBar_; }
    AppState& GetAppState() const { return frame_.state_; }
    CMainView* GetMainView() const { return frame_.mainView_; }
    CDockBarTools* GetToolsBand() const { return frame_.toolsBand_; }
    CDockingPaneWnd* GetDockingPanes() const { return frame_.dockingPanes_; }
    CTaskPanelWnd* GetTaskPanel() const { return frame_.taskPanel_; }
    CMainMenu* GetMainMenu() const { return frame_.menu_; }
    CInfoPanel* GetInfoPanel() const { return frame_.infoPanel_; }
    // Null until their docking panes first ask for them.
    CCommunicationWnd* GetCommunicationWnd() const { return frame_.communicationWnd_; }
    CTerminalWnd* GetTerminalWnd() const { return frame_.terminalWnd_; }

    const std::vector<CDynamicToolbarItem>& GetViewItems() const { return frame_.viewItems_; }
    const std::vector<CDynamicToolbarItem>& GetDialogItems() const { return frame_.dialogItems_; }
    size_t GetViewCount() const { return frame_.views_.size(); }
    size_t GetDialogCount() const { return frame_.dialogs_.size(); }
    QDialog* FindConfigDialog(int commandId) const { return frame_.FindConfigDialog(commandId); }
    void ShowConfigDialog(int commandId) { frame_.ShowConfigDialog(commandId); }
    void CloseAll() { frame_.CloseAll(); }

    bool IsFirmwareLoadActive() const { return frame_.IsFirmwareLoadActive(); }
    bool IsLogging() const { return frame_.IsLogging(); }
    bool IsPortActive() const { return frame_.IsPortActive(); }

    void OnTimer(int id) { frame_.OnTimer(id); }
    void UpdateLocalTime() { frame_.UpdateLocalTime(); }
    bool IsTimerRunning() const { return frame_.timer_.isActive(); }
    CAboutDlg* GetSplash() const { return frame_.splash_; }
    int GetSplashCountdown() const { return frame_.splashCountdown_; }
    // True while the close waits for logging to stop and the port to close.
    bool IsWaitingToClose() const { return frame_.closeWait_.isActive(); }
    // The longest wait of a close; CMainFrame::kCloseWaitLimitMs unless changed.
    void SetCloseWaitLimit(int ms) { frame_.closeWaitLimitMs_ = ms; }

  private:
    CMainFrame& frame_;
};
