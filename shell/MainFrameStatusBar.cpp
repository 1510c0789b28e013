#include "shell/MainFrameStatusBar.h"

#include <QColor>
#include <QMainWindow>
#include <QPixmap>
#include <ctime>
#include <iomanip>
#include <locale>
#include <optional>
#include <sstream>

#include "shell/AppState.h"
#include "shell/CStatusPaneBar.h"
#include "widgets/CShellArtwork.h"

namespace {

constexpr const char* kNotConnected = "Control port: not connected";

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

MainFrameStatusBar::MainFrameStatusBar(QMainWindow& window, AppState& state)
    : state_(state), bar_(new CStatusPaneBar(&window)) {
    window.setStatusBar(bar_);
    // The two panes that name paths give way first, so the batteries and the time stay whole.
    bar_->AddPane(kPaneControlPort, QString::fromLatin1(kNotConnected), CShellArtwork::PaneImage(173),
                  CStatusPaneBar::PaneWidth::kGivesWay);
    bar_->AddPane(kPaneLogFile, QString(), QPixmap(), CStatusPaneBar::PaneWidth::kGivesWay);
    bar_->AddPane(kPaneBattery1, QString());
    bar_->AddPane(kPaneBattery2, QString());
    bar_->AddPane(0, QString());
    bar_->AddPane(kPaneLocalTime, QStringLiteral("Local Time: "));
    state_.AddObserver(this);
}

MainFrameStatusBar::~MainFrameStatusBar() { state_.RemoveObserver(this); }

void MainFrameStatusBar::OnAppStateChanged(AppStateField field) {
    switch (field) {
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

void MainFrameStatusBar::UpdateControlPortPane() {
    const std::string& text = state_.GetPortStatusText();
    bar_->SetPaneText(kPaneControlPort,
                      text.empty() ? QString::fromLatin1(kNotConnected) : QString::fromStdString(text));
}

void MainFrameStatusBar::UpdateLogFilePane() {
    if (!state_.IsLogging()) {
        bar_->SetPaneText(kPaneLogFile, QStringLiteral("Log File: None"));
        // Black: white on this light blue could hardly be read.
        bar_->SetPaneColors(kPaneLogFile, QColor(0, 0, 0), QColor(128, 128, 255));
        return;
    }
    bar_->SetPaneText(kPaneLogFile,
                      QStringLiteral("Logging to File ") + QString::fromStdString(state_.GetLogFile()));
    bar_->SetPaneColors(kPaneLogFile, QColor(0, 0, 0), QColor(128, 255, 128));
}

void MainFrameStatusBar::UpdateBatteryPane(int battery) {
    const int pane = battery == 1 ? kPaneBattery1 : kPaneBattery2;
    const std::optional<BatteryState> state = state_.GetBatteryState(battery);
    if (!bar_->HasPane(pane) || !state) return;
    const BatteryLook look = BatteryLookOf(*state);
    bar_->SetPaneText(pane, QString::fromLatin1(battery == 1 ? look.text1 : look.text2));
    bar_->SetPaneColors(pane, look.text, look.background);
}

void MainFrameStatusBar::UpdateLocalTime() {
    // Day and month names in the C locale, whatever the desktop's language.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::put_time(&local, "%A, %B %d, %Y %H:%M:%S");
    bar_->SetPaneText(kPaneLocalTime, QString::fromStdString(text.str()));
}
