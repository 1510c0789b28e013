#include "flexio/ConfiguratorReceiverLink.h"

#include "flexio/ConfiguratorPlaybackControl.h"
#include "flexio/FlexIOChannel.h"
#include "flexio/FlexIOConfiguratorState.h"
#include "flexio/FlexIOEthernetInput.h"

int ConfiguratorReceiverLink::GetSerialInputId() const { return channel_.GetSerialInputId(); }

int ConfiguratorReceiverLink::GetPlaybackFileId() const { return playback_.GetPlaybackFileId(); }

int ConfiguratorReceiverLink::GetEthernetInputId() const { return ethernet_.Id(); }

bool ConfiguratorReceiverLink::IsSerialInputOpen() const { return channel_.IsSerialInputOpen(); }

bool ConfiguratorReceiverLink::IsPlaybackFileOpen() const { return playback_.IsPlaybackFileOpen(); }

bool ConfiguratorReceiverLink::IsEthernetInputOpen() const { return ethernet_.IsOpen(); }

bool ConfiguratorReceiverLink::IsBluetoothLink() const { return state_.IsBluetoothLink(); }

bool ConfiguratorReceiverLink::SubscribeWindow(int deviceId, const std::string& name, WindowHandle window) {
    return state_.SubscribeWindow(deviceId, name, window, CALLBACK_POST_PACKET);
}

void ConfiguratorReceiverLink::UnsubscribeWindow(int deviceId, const std::string& name, WindowHandle window) {
    state_.UnsubscribeWindow(deviceId, name, window);
}

bool ConfiguratorReceiverLink::SendCommand(const std::string& text, WindowHandle sender) {
    return channel_.Send().Command(text, sender);
}

bool ConfiguratorReceiverLink::SendBytes(const void* bytes, int length, WindowHandle sender) {
    return channel_.Send().Bytes(bytes, length, sender);
}

bool ConfiguratorReceiverLink::SendEthernetCommand(const std::string& text, WindowHandle sender) {
    return ethernet_.Send().Command(text, sender);
}

bool ConfiguratorReceiverLink::SendEthernetBytes(const void* bytes, int length, WindowHandle sender) {
    return ethernet_.Send().Bytes(bytes, length, sender);
}

bool ConfiguratorReceiverLink::PassThrough(const void* bytes, int length) {
    return channel_.PassThrough(bytes, length);
}
