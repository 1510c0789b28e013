#pragma once

#include "flexio/PlaybackControl.h"

class FlexIOConfiguratorState;

// The playback file of the I/O configurator, which owns it. Each operation takes the
// configurator's lock.
class ConfiguratorPlaybackControl final : public PlaybackControl {
  public:
    explicit ConfiguratorPlaybackControl(FlexIOConfiguratorState& state)
        : state_(state) {}

    bool OpenPlaybackFile(const std::string& config) override;
    bool ClosePlaybackFile() override;
    bool ControlPlayback(const std::string& command, std::string* value) override;
    bool IsPlaybackFileOpen() const;
    // -1 while closed.
    int GetPlaybackFileId() const;

  private:
    FlexIOConfiguratorState& state_;
};
