#include "shell/AppState.h"

#include <algorithm>

void AppState::AddObserver(AppStateObserver* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void AppState::RemoveObserver(AppStateObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

template <typename T>
void AppState::Change(T& member, const T& value, AppStateField field) {
    if (member == value) return;
    member = value;
    // A copy: an observer may remove itself while it is told.
    const std::vector<AppStateObserver*> observers = observers_;
    for (AppStateObserver* observer : observers) observer->OnAppStateChanged(field);
}

void AppState::SetPortName(const std::string& name) { Change(portName_, name, AppStateField::PortName); }

void AppState::SetPortActive(bool active) { Change(portActive_, active, AppStateField::PortActive); }

void AppState::SetPortStatusText(const std::string& text) {
    Change(portStatusText_, text, AppStateField::PortStatusText);
}

void AppState::SetLinkKind(LinkKind kind) { Change(linkKind_, kind, AppStateField::LinkKind); }

void AppState::SetLogFile(const std::string& path) {
    Change(logFile_, std::optional<std::string>(path), AppStateField::LogFile);
}

void AppState::SetPlaybackState(PlaybackState state) {
    Change(playbackState_, state, AppStateField::PlaybackState);
}

void AppState::SetFirmwareLoadActive(bool active) {
    Change(firmwareLoadActive_, active, AppStateField::FirmwareLoad);
}

std::optional<BatteryState> AppState::GetBatteryState(int battery) const {
    if (battery == 1) return battery1_;
    if (battery == 2) return battery2_;
    return std::nullopt;
}

void AppState::SetBatteryState(int battery, BatteryState state) {
    const std::optional<BatteryState> reported = state;
    if (battery == 1) Change(battery1_, reported, AppStateField::Battery1);
    if (battery == 2) Change(battery2_, reported, AppStateField::Battery2);
}
