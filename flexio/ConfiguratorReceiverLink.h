#pragma once

#include "flexio/ReceiverLink.h"

class ConfiguratorPlaybackControl;
class FlexIOChannel;
class FlexIOConfiguratorState;
class FlexIOEthernetInput;

// The receiver's link on one channel of the I/O configurator, which owns it: that channel's port,
// the playback file and the network input.
class ConfiguratorReceiverLink final : public ReceiverLink {
  public:
    ConfiguratorReceiverLink(FlexIOConfiguratorState& state, FlexIOChannel& channel,
                             ConfiguratorPlaybackControl& playback, FlexIOEthernetInput& ethernet)
        : state_(state), channel_(channel), playback_(playback), ethernet_(ethernet) {}

    int GetSerialInputId() const override;
    int GetPlaybackFileId() const override;
    int GetEthernetInputId() const override;
    bool IsSerialInputOpen() const override;
    bool IsPlaybackFileOpen() const override;
    bool IsEthernetInputOpen() const override;
    bool IsBluetoothLink() const override;
    bool SubscribeWindow(int deviceId, const std::string& name, WindowHandle window) override;
    void UnsubscribeWindow(int deviceId, const std::string& name, WindowHandle window) override;
    bool SendCommand(const std::string& text, WindowHandle sender) override;
    bool SendBytes(const void* bytes, int length, WindowHandle sender) override;
    bool SendEthernetCommand(const std::string& text, WindowHandle sender) override;
    bool SendEthernetBytes(const void* bytes, int length, WindowHandle sender) override;
    bool PassThrough(const void* bytes, int length) override;

  private:
    FlexIOConfiguratorState& state_;
    FlexIOChannel& channel_;
    ConfiguratorPlaybackControl& playback_;
    FlexIOEthernetInput& ethernet_;
};
