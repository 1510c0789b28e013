#pragma once

#include "flexio/ReceiverPortControl.h"

class FlexIOChannel;
class FlexIOConfiguratorState;
class FlexIOEthernetInput;

// The receiver's port on one channel of the I/O configurator, which owns it, and the network input.
class ConfiguratorReceiverPortControl final : public ReceiverPortControl {
  public:
    ConfiguratorReceiverPortControl(FlexIOConfiguratorState& state, FlexIOChannel& channel,
                                    FlexIOEthernetInput& ethernet)
        : state_(state), channel_(channel), ethernet_(ethernet) {}

    bool OpenSerialInput(const std::string& config, bool overlapped) override;
    bool CloseSerialInput() override;
    bool ReconfigureSerialInput(const std::string& config) override;
    bool IsConnectedPort(const std::string& port) const override;
    void SetBluetoothLink(bool on) override;
    bool OpenEthernetInput(const std::string& config) override;
    bool CloseEthernetInput() override;
    FlexIOFailure GetLastFailure() const override;

  private:
    FlexIOConfiguratorState& state_;
    FlexIOChannel& channel_;
    FlexIOEthernetInput& ethernet_;
};
