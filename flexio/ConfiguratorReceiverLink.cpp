#include "flexio/ConfiguratorReceiverLink.h"

#include "flexio/CQZTFlexIOConfigurator.h"

int ConfiguratorReceiverLink::GetSerialInputId() const {
    return configurator_.Channel(channel_).GetSerialInputId();
}

int ConfiguratorReceiverLink::GetPlaybackFileId() const {
    return configurator_.Playback().GetPlaybackFileId();
}

int ConfiguratorReceiverLink::GetEthernetInputId() const { return configurator_.Ethernet().Id(); }

bool ConfiguratorReceiverLink::IsSerialInputOpen() const {
    return configurator_.Channel(channel_).IsSerialInputOpen();
}

bool ConfiguratorReceiverLink::IsPlaybackFileOpen() const {
    return configurator_.Playback().IsPlaybackFileOpen();
}

bool ConfiguratorReceiverLink::IsEthernetInputOpen() const { return configurator_.Ethernet().IsOpen(); }

bool ConfiguratorReceiverLink::IsBluetoothLink() const { return configurator_.IsBluetoothLink(); }

bool ConfiguratorReceiverLink::SubscribeWindow(int deviceId, const std::string& name, WindowHandle window) {
    return configurator_.SubscribeWindow(deviceId, name, window, CALLBACK_POST_PACKET);
}

void ConfiguratorReceiverLink::UnsubscribeWindow(int deviceId, const std::string& name, WindowHandle window) {
    configurator_.UnsubscribeWindow(deviceId, name, window);
}

bool ConfiguratorReceiverLink::SendCommand(const std::string& text, WindowHandle sender) {
    return configurator_.Channel(channel_).Send().Command(text, sender);
}

bool ConfiguratorReceiverLink::SendBytes(const void* bytes, int length, WindowHandle sender) {
    return configurator_.Channel(channel_).Send().Bytes(bytes, length, sender);
}

bool ConfiguratorReceiverLink::SendEthernetCommand(const std::string& text, WindowHandle sender) {
    return configurator_.Ethernet().Send().Command(text, sender);
}

bool ConfiguratorReceiverLink::SendEthernetBytes(const void* bytes, int length, WindowHandle sender) {
    return configurator_.Ethernet().Send().Bytes(bytes, length, sender);
}

bool ConfiguratorReceiverLink::PassThrough(const void* bytes, int length) {
    return configurator_.Channel(channel_).PassThrough(bytes, length);
}
