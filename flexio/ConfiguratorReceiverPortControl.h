#pragma once

#include "flexio/ReceiverPortControl.h"

class CQZTFlexIOConfigurator;

// The receiver's port on one channel of the I/O configurator, which owns it, and the network input.
class ConfiguratorReceiverPortControl final : public ReceiverPortControl {
  public:
    ConfiguratorReceiverPortControl(CQZTFlexIOConfigurator& configurator, int channel)
        : configurator_(configurator), channel_(channel) {}

    bool OpenSerialInput(const std::string& config, bool overlapped) override;
    bool CloseSerialInput() override;
    bool ReconfigureSerialInput(const std::string& config) override;
    bool IsConnectedPort(const std::string& port) const override;
    void SetBluetoothLink(bool on) override;
    bool OpenEthernetInput(const std::string& config) override;
    bool CloseEthernetInput() override;
    bool SubscribeToSerialInput(const std::string& name, WindowHandle window) override;
    bool UnsubscribeFromSerialInput(const std::string& name, WindowHandle window) override;
    bool SubscribeToEthernetInput(const std::string& name, WindowHandle window) override;
    bool UnsubscribeFromEthernetInput(const std::string& name, WindowHandle window) override;
    FlexIOFailure GetLastFailure() const override;

  private:
    CQZTFlexIOConfigurator& configurator_;
    const int channel_;
};
