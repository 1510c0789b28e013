#pragma once
// The main window's status bar: the control port, the log file, the two batteries and the local
// time, each pane following the application state.

class AppState;
class CStatusPaneBar;
class QMainWindow;

#include "shell/AppStateObserver.h"

class MainFrameStatusBar : public AppStateObserver {
  public:
    static constexpr int kPaneControlPort = 173;
    static constexpr int kPaneLogFile = 119;
    static constexpr int kPaneBattery1 = 171;
    static constexpr int kPaneBattery2 = 172;
    static constexpr int kPaneLocalTime = 129;

    // Puts the bar into the window, which owns it; the state outlives this.
    MainFrameStatusBar(QMainWindow& window, AppState& state);
    ~MainFrameStatusBar() override;
    MainFrameStatusBar(const MainFrameStatusBar&) = delete;
    MainFrameStatusBar& operator=(const MainFrameStatusBar&) = delete;

    CStatusPaneBar* Bar() const { return bar_; }
    void UpdateLocalTime();
    void OnAppStateChanged(AppStateField field) override;

  private:
    void UpdateControlPortPane();
    void UpdateLogFilePane();
    void UpdateBatteryPane(int battery);

    AppState& state_;
    CStatusPaneBar* bar_;
};
