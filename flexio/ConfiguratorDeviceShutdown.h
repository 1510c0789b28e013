#pragma once

#include <span>

#include "flexio/DeviceShutdown.h"

class ConfiguratorPlaybackControl;
class FlexIOChannel;
class FlexIOEthernetInput;

// The close of every device of the I/O configurator, which owns it: the playback, the network
// input, and the port and log of every channel.
class ConfiguratorDeviceShutdown final : public DeviceShutdown {
  public:
    ConfiguratorDeviceShutdown(std::span<FlexIOChannel> channels, ConfiguratorPlaybackControl& playback,
                               FlexIOEthernetInput& ethernet)
        : channels_(channels), playback_(playback), ethernet_(ethernet) {}

    void CloseAllDevices() override;

  private:
    std::span<FlexIOChannel> channels_;
    ConfiguratorPlaybackControl& playback_;
    FlexIOEthernetInput& ethernet_;
};
