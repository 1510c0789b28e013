#include "tests/support/InputSubscriptions.h"

namespace {

bool Subscribe(ReceiverLink& link, int deviceId, const std::string& name, WindowHandle window) {
    return deviceId != -1 && link.SubscribeWindow(deviceId, name, window);
}

bool Unsubscribe(ReceiverLink& link, int deviceId, const std::string& name, WindowHandle window) {
    if (deviceId == -1) return false;
    link.UnsubscribeWindow(deviceId, name, window);
    return true;
}

}  // namespace

bool SubscribeToSerialInput(CQZTFlexIOConfigurator& io, const std::string& name, WindowHandle window, int channel) {
    return Subscribe(io.Link(), io.Channel(channel).GetSerialInputId(), name, window);
}

bool UnsubscribeFromSerialInput(CQZTFlexIOConfigurator& io, const std::string& name, WindowHandle window,
                                int channel) {
    return Unsubscribe(io.Link(), io.Channel(channel).GetSerialInputId(), name, window);
}

bool SubscribeToPlaybackFile(CQZTFlexIOConfigurator& io, const std::string& name, WindowHandle window) {
    return Subscribe(io.Link(), io.Link().GetPlaybackFileId(), name, window);
}

bool UnsubscribeFromPlaybackFile(CQZTFlexIOConfigurator& io, const std::string& name, WindowHandle window) {
    return Unsubscribe(io.Link(), io.Link().GetPlaybackFileId(), name, window);
}

bool SubscribeToEthernetInput(CQZTFlexIOConfigurator& io, const std::string& name, WindowHandle window) {
    return Subscribe(io.Link(), io.Link().GetEthernetInputId(), name, window);
}

bool UnsubscribeFromEthernetInput(CQZTFlexIOConfigurator& io, const std::string& name, WindowHandle window) {
    return Unsubscribe(io.Link(), io.Link().GetEthernetInputId(), name, window);
}
