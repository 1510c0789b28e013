#pragma once

#include "flexio/DeviceShutdown.h"

class CQZTFlexIOConfigurator;

// The close of every device of the I/O configurator, which owns it: the playback, the network
// input, and the port and log of every channel.
class ConfiguratorDeviceShutdown final : public DeviceShutdown {
  public:
    explicit ConfiguratorDeviceShutdown(CQZTFlexIOConfigurator& configurator) : configurator_(configurator) {}

    void CloseAllDevices() override;

  private:
    CQZTFlexIOConfigurator& configurator_;
};
