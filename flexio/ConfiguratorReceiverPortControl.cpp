#include "flexio/ConfiguratorReceiverPortControl.h"

#include "flexio/CQZTFlexIOConfigurator.h"

bool ConfiguratorReceiverPortControl::OpenSerialInput(const std::string& config, bool overlapped) {
    return configurator_.Channel(channel_).OpenSerialInput(config, overlapped);
}

bool ConfiguratorReceiverPortControl::CloseSerialInput() {
    return configurator_.Channel(channel_).CloseSerialInput();
}

bool ConfiguratorReceiverPortControl::ReconfigureSerialInput(const std::string& config) {
    return configurator_.Channel(channel_).ReconfigureSerialInput(config);
}

bool ConfiguratorReceiverPortControl::IsConnectedPort(const std::string& port) const {
    return configurator_.IsConnectedPort(port);
}

void ConfiguratorReceiverPortControl::SetBluetoothLink(bool on) { configurator_.SetBluetoothLink(on); }

bool ConfiguratorReceiverPortControl::OpenEthernetInput(const std::string& config) {
    return configurator_.Ethernet().Open(config);
}

bool ConfiguratorReceiverPortControl::CloseEthernetInput() { return configurator_.Ethernet().Close(); }

bool ConfiguratorReceiverPortControl::SubscribeToSerialInput(const std::string& name, WindowHandle window) {
    return configurator_.SubscribeToSerialInput(name, window, channel_);
}

bool ConfiguratorReceiverPortControl::UnsubscribeFromSerialInput(const std::string& name,
                                                                 WindowHandle window) {
    return configurator_.UnsubscribeFromSerialInput(name, window, channel_);
}

bool ConfiguratorReceiverPortControl::SubscribeToEthernetInput(const std::string& name, WindowHandle window) {
    return configurator_.SubscribeToEthernetInput(name, window);
}

bool ConfiguratorReceiverPortControl::UnsubscribeFromEthernetInput(const std::string& name,
                                                                   WindowHandle window) {
    return configurator_.UnsubscribeFromEthernetInput(name, window);
}

FlexIOFailure ConfiguratorReceiverPortControl::GetLastFailure() const {
    return configurator_.GetLastFailure();
}
