#include "flexio/ConfiguratorReceiverPortControl.h"

#include "flexio/FlexIOChannel.h"
#include "flexio/FlexIOConfiguratorState.h"
#include "flexio/FlexIOEthernetInput.h"

bool ConfiguratorReceiverPortControl::OpenSerialInput(const std::string& config, bool overlapped) {
    return channel_.OpenSerialInput(config, overlapped);
}

bool ConfiguratorReceiverPortControl::CloseSerialInput() { return channel_.CloseSerialInput(); }

bool ConfiguratorReceiverPortControl::ReconfigureSerialInput(const std::string& config) {
    return channel_.ReconfigureSerialInput(config);
}

bool ConfiguratorReceiverPortControl::IsConnectedPort(const std::string& port) const {
    return state_.IsConnectedPort(port);
}

void ConfiguratorReceiverPortControl::SetBluetoothLink(bool on) { state_.SetBluetoothLink(on); }

bool ConfiguratorReceiverPortControl::OpenEthernetInput(const std::string& config) { return ethernet_.Open(config); }

bool ConfiguratorReceiverPortControl::CloseEthernetInput() { return ethernet_.Close(); }

FlexIOFailure ConfiguratorReceiverPortControl::GetLastFailure() const { return state_.GetLastFailure(); }
