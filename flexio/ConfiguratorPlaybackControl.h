#pragma once

#include "flexio/PlaybackControl.h"

class CQZTFlexIOConfigurator;

// The playback file of the I/O configurator, which owns it. Each operation takes the
// configurator's lock.
class ConfiguratorPlaybackControl final : public PlaybackControl {
  public:
    explicit ConfiguratorPlaybackControl(CQZTFlexIOConfigurator& configurator)
        : configurator_(configurator) {}

    bool OpenPlaybackFile(const std::string& config) override;
    bool ClosePlaybackFile() override;
    bool ControlPlayback(const std::string& command, std::string* value) override;
    bool IsPlaybackFileOpen() const;
    // -1 while closed.
    int GetPlaybackFileId() const;

  private:
    CQZTFlexIOConfigurator& configurator_;
};
