#pragma once

#include "flexio/PlaybackControl.h"

class CQZTFlexIOConfigurator;

// The playback of the I/O configurator, which owns it.
class ConfiguratorPlaybackControl final : public PlaybackControl {
  public:
    explicit ConfiguratorPlaybackControl(CQZTFlexIOConfigurator& configurator)
        : configurator_(configurator) {}

    bool OpenPlaybackFile(const std::string& config) override;
    bool ClosePlaybackFile() override;
    bool ControlPlayback(const std::string& command, std::string* value) override;

  private:
    CQZTFlexIOConfigurator& configurator_;
};
