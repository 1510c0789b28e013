#include "flexio/ConfiguratorReceiverInputs.h"

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIOMessages.h"

int ConfiguratorReceiverInputs::GetSerialInputId(int channel) const {
    return configurator_.GetSerialInputId(channel);
}

int ConfiguratorReceiverInputs::GetPlaybackFileId() const { return configurator_.GetPlaybackFileId(); }

int ConfiguratorReceiverInputs::GetEthernetInputId() const { return configurator_.GetEthernetInputId(); }

bool ConfiguratorReceiverInputs::SubscribeWindow(int deviceId, const std::string& name, WindowHandle window) {
    return configurator_.SubscribeWindow(deviceId, name, window, CALLBACK_POST_PACKET);
}

void ConfiguratorReceiverInputs::UnsubscribeWindow(int deviceId, const std::string& name,
                                                   WindowHandle window) {
    configurator_.UnsubscribeWindow(deviceId, name, window);
}

bool ConfiguratorReceiverInputs::SendCommand(const std::string& text, WindowHandle sender, int channel) {
    return configurator_.SendCommand(text, sender, channel);
}

bool ConfiguratorReceiverInputs::SendEthernetCommand(const std::string& text, WindowHandle sender) {
    return configurator_.SendEthernetCommand(text, sender);
}

bool ConfiguratorReceiverInputs::SendBytes(const void* bytes, int length, WindowHandle sender, int channel) {
    return configurator_.SendBytes(bytes, length, sender, channel);
}

bool ConfiguratorReceiverInputs::SendEthernetBytes(const void* bytes, int length, WindowHandle sender) {
    return configurator_.SendEthernetBytes(bytes, length, sender);
}
