#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frameapi/PlaybackState.h"
#include "message/BatteryState.h"
#include "shell/AppStateObserver.h"

// The program's state that the main window shows and its close guard reads: the receiver link,
// the log file, the playback, a firmware load and the batteries. One object for the whole
// program, owned by the application; the I/O layer's connection events (through
// ConnectionStateAdapter) say whether the port is active, the dialogs say the rest. Observers
// hear of every change of a value, never of a set to the same value. UI thread only.
class AppState {
  public:
    enum class LinkKind { None, Serial, Ethernet };

    void AddObserver(AppStateObserver* observer);
    void RemoveObserver(AppStateObserver* observer);

    // The connected port's name as the connection session gives it; empty when none.
    const std::string& GetPortName() const { return portName_; }
    void SetPortName(const std::string& name);
    bool IsPortActive() const { return portActive_; }
    void SetPortActive(bool active);
    // The connection session's line about the port (status pane 173).
    const std::string& GetPortStatusText() const { return portStatusText_; }
    void SetPortStatusText(const std::string& text);
    LinkKind GetLinkKind() const { return linkKind_; }
    void SetLinkKind(LinkKind kind);

    // The log file being written; empty when not logging. The first set is always a change, so
    // an observer shows "no log file" once it is said.
    std::string GetLogFile() const { return logFile_.value_or(std::string()); }
    void SetLogFile(const std::string& path);
    bool IsLogging() const { return logFile_ && !logFile_->empty(); }

    PlaybackState GetPlaybackState() const { return playbackState_; }
    void SetPlaybackState(PlaybackState state);

    bool IsFirmwareLoadActive() const { return firmwareLoadActive_; }
    void SetFirmwareLoadActive(bool active);

    // battery 1 or 2; none for a battery no one has reported on.
    std::optional<BatteryState> GetBatteryState(int battery) const;
    void SetBatteryState(int battery, BatteryState state);

  private:
    template <typename T>
    void Change(T& member, const T& value, AppStateField field);

    std::vector<AppStateObserver*> observers_;
    std::string portName_;
    bool portActive_ = false;
    std::string portStatusText_;
    LinkKind linkKind_ = LinkKind::None;
    std::optional<std::string> logFile_;
    PlaybackState playbackState_ = PlaybackState::Stopped;
    bool firmwareLoadActive_ = false;
    std::optional<BatteryState> battery1_;
    std::optional<BatteryState> battery2_;
};
