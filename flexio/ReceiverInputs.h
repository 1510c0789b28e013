#pragma once
// The configurator calls a window needs to follow the receiver's inputs: the ids of the inputs
// open now, subscriptions by device id and sending. CQZTFlexIOConfigurator offers them through
// ConfiguratorReceiverInputs; tests put a fake in its place.

#include <string>

#include "platform/MessageRouter.h"

class ReceiverInputs {
  public:
    virtual ~ReceiverInputs() = default;

    // -1 while the input is closed.
    virtual int GetSerialInputId(int channel) const = 0;
    virtual int GetPlaybackFileId() const = 0;
    virtual int GetEthernetInputId() const = 0;

    virtual bool SubscribeWindow(int deviceId, const std::string& name, WindowHandle window) = 0;
    virtual void UnsubscribeWindow(int deviceId, const std::string& name, WindowHandle window) = 0;

    virtual bool SendCommand(const std::string& text, WindowHandle sender, int channel) = 0;
    virtual bool SendEthernetCommand(const std::string& text, WindowHandle sender) = 0;
    virtual bool SendBytes(const void* bytes, int length, WindowHandle sender, int channel) = 0;
    virtual bool SendEthernetBytes(const void* bytes, int length, WindowHandle sender) = 0;
};
