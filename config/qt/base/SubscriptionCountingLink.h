#pragma once
// A receiver link that counts the subscriptions that took, so that a dialog can tell whether a
// keyword it just added is subscribed anywhere. Everything else goes to the link as it is.

#include "flexio/ReceiverLink.h"

class SubscriptionCountingLink final : public ReceiverLink {
  public:
    explicit SubscriptionCountingLink(ReceiverLink& link) : link_(link) {}

    int GetSerialInputId() const override { return link_.GetSerialInputId(); }
    int GetPlaybackFileId() const override { return link_.GetPlaybackFileId(); }
    int GetEthernetInputId() const override { return link_.GetEthernetInputId(); }
    bool IsSerialInputOpen() const override { return link_.IsSerialInputOpen(); }
    bool IsPlaybackFileOpen() const override { return link_.IsPlaybackFileOpen(); }
    bool IsEthernetInputOpen() const override { return link_.IsEthernetInputOpen(); }
    bool IsBluetoothLink() const override { return link_.IsBluetoothLink(); }

    bool SubscribeWindow(int deviceId, const std::string& name, WindowHandle window) override;
    void UnsubscribeWindow(int deviceId, const std::string& name, WindowHandle window) override {
        link_.UnsubscribeWindow(deviceId, name, window);
    }

    bool SendCommand(const std::string& text, WindowHandle sender) override {
        return link_.SendCommand(text, sender);
    }
    bool SendBytes(const void* bytes, int length, WindowHandle sender) override {
        return link_.SendBytes(bytes, length, sender);
    }
    bool SendEthernetCommand(const std::string& text, WindowHandle sender) override {
        return link_.SendEthernetCommand(text, sender);
    }
    bool SendEthernetBytes(const void* bytes, int length, WindowHandle sender) override {
        return link_.SendEthernetBytes(bytes, length, sender);
    }

    // Subscriptions that succeeded since construction.
    long SucceededCount() const { return succeeded_; }

  private:
    ReceiverLink& link_;
    long succeeded_ = 0;
};
