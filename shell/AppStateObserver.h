#pragma once

// What changed in the application state.
enum class AppStateField {
    PortName,
    PortActive,
    PortStatusText,
    LinkKind,
    LogFile,
    PlaybackState,
    FirmwareLoad,
    Battery1,
    Battery2,
};

// Told after each change of the application state, on the thread that made it (the UI thread).
class AppStateObserver {
  public:
    virtual ~AppStateObserver() = default;
    virtual void OnAppStateChanged(AppStateField field) = 0;
};
