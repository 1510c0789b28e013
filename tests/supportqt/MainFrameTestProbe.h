#pragma once
// What tests read of a main frame beyond what the program uses: its parts, registries, timers and
// state, and the commands they drive directly.

#include <vector>

#include "shell/CMainFrame.h"
#include "shell/MainFramePanes.h"
#include "shell/MainFrameStatusBar.h"

class MainFrameTestProbe {
  public:
    explicit MainFrameTestProbe(CMainFrame& frame) : frame_(frame) {}

    CStatusPaneBar* GetStatusBar() const {
        return frame_.statusPanes_ ? frame_.statusPanes_->Bar() : nullptr;
    }
    AppState& GetAppState() const { return frame_.state_; }
    CMainView* GetMainView() const { return frame_.mainView_; }
    CDockBarTools* GetToolsBand() const { return frame_.toolsBand_; }
    CDockingPaneWnd* GetDockingPanes() const { return frame_.panes_ ? frame_.panes_->Docking() : nullptr; }
    CTaskPanelWnd* GetTaskPanel() const { return frame_.panes_ ? frame_.panes_->TaskPanel() : nullptr; }
    CMainMenu* GetMainMenu() const { return frame_.menu_; }
    CInfoPanel* GetInfoPanel() const { return frame_.infoPanel_; }
    // Null until their docking panes first ask for them.
    CCommunicationWnd* GetCommunicationWnd() const {
        return frame_.panes_ ? frame_.panes_->Communication() : nullptr;
    }
    CTerminalWnd* GetTerminalWnd() const { return frame_.panes_ ? frame_.panes_->Terminal() : nullptr; }

    const std::vector<CDynamicToolbarItem>& GetViewItems() const { return frame_.registry_.ViewItems(); }
    const std::vector<CDynamicToolbarItem>& GetDialogItems() const { return frame_.registry_.DialogItems(); }
    size_t GetViewCount() const { return frame_.registry_.ViewCount(); }
    size_t GetDialogCount() const { return frame_.registry_.DialogCount(); }
    QDialog* FindConfigDialog(int commandId) const { return frame_.registry_.FindDialog(commandId); }
    void ShowConfigDialog(int commandId) { frame_.registry_.ShowDialog(commandId); }
    void CloseAll() { frame_.CloseAll(); }

    bool IsFirmwareLoadActive() const { return frame_.state_.IsFirmwareLoadActive(); }
    bool IsLogging() const { return frame_.state_.IsLogging(); }
    bool IsPortActive() const { return frame_.state_.IsPortActive(); }

    void OnTimer(int id) { frame_.OnTimer(id); }
    void UpdateLocalTime() { frame_.statusPanes_->UpdateLocalTime(); }
    bool IsTimerRunning() const { return frame_.timer_.isActive(); }
    CAboutDlg* GetSplash() const { return frame_.splash_; }
    int GetSplashCountdown() const { return frame_.splashCountdown_; }
    // True while the close waits for logging to stop and the port to close.
    bool IsWaitingToClose() const { return frame_.closeWait_.Waiting(); }
    // The longest wait of a close; MainFrameCloseWait::kLimitMs unless changed.
    void SetCloseWaitLimit(int ms) { frame_.closeWait_.SetLimit(ms); }

  private:
    CMainFrame& frame_;
};
