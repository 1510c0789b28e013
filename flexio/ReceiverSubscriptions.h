#pragma once
// One window's subscriptions to the receiver's inputs, kept in step with the connection events.
//
// A window builds one with the receiver link and its handle (and the inputs it follows), Add()s
// its message names, registers itself as an event window and hands every WM_FLEXIO_CONNECTION
// to OnConnectionEvent(). It calls SetEnabled(true) while it wants packets (a dialog while
// visible, a view while shown) and SetEnabled(false) to drop them all. SendCommand() reaches
// the receiver on every open input.

#include <array>
#include <string>
#include <vector>

#include "flexio/ReceiverLink.h"

class ReceiverSubscriptions {
  public:
    enum Source : unsigned {
        kSerialSource = 1,  // the receiver's serial channel
        kPlaybackSource = 2,
        kNetworkSource = 4,
        kAllSources = kSerialSource | kPlaybackSource | kNetworkSource,
    };

    ReceiverSubscriptions(ReceiverLink& link, WindowHandle window, unsigned sources = kAllSources);
    // Drops every subscription it holds.
    ~ReceiverSubscriptions();
    ReceiverSubscriptions(const ReceiverSubscriptions&) = delete;
    ReceiverSubscriptions& operator=(const ReceiverSubscriptions&) = delete;

    // Lists a name ("[OK]", "ALL"; twice is listed twice) and subscribes it on every input
    // held now.
    void Add(const std::string& name);
    const std::vector<std::string>& Names() const { return names_; }
    // Whether the names are subscribed on an input now, open or closed since without its event.
    bool HoldsAnInput() const;
    // Whether the names are subscribed on that device now. Held with no names, the inputs a
    // window would be subscribed on, for a window that takes its packets elsewhere.
    bool HoldsInput(int deviceId) const;

    // Enabled: subscribes on the followed inputs open now and follows connection events.
    // Disabled: drops every subscription and ignores connection events.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }

    // Neither changes whether connection events are followed.
    void SubscribeAll();
    void UnsubscribeAll();

    // wParam and lParam of WM_FLEXIO_CONNECTION. Acts only while enabled, and only on an
    // opened input that is still the one open now, or on the close or failure of the device
    // the subscriptions were made on: late events and events of other channels change nothing.
    void OnConnectionEvent(int deviceId, int event);

    // What a send on the open inputs reports: whether any of them took it, or the result of the
    // last send made (the network input's when both are open).
    enum class SendResult { kAnyTook, kLastSend };

    // On the receiver's serial channel and the network input, each when open; false when
    // neither is open. The caller supplies the line end.
    bool SendCommand(const std::string& text, SendResult result = SendResult::kAnyTook);
    bool SendBytes(const void* bytes, int length, SendResult result = SendResult::kAnyTook);

  private:
    static constexpr int kSourceCount = 3;

    // The names subscribed on one input and the device they were subscribed on.
    struct Held {
        int deviceId = -1;
        std::vector<std::string> names;
    };

    // Sends through serial on the receiver's channel and network on the network input, each when open.
    template <typename SerialSend, typename NetworkSend>
    bool SendOnOpenInputs(SendResult result, SerialSend serial, NetworkSend network);

    bool Follows(int index) const { return (sources_ & (1u << index)) != 0; }
    int OpenDeviceId(int index) const;
    // Moves the input's subscriptions to deviceId; -1 drops them.
    void Hold(int index, int deviceId);

    ReceiverLink& link_;
    WindowHandle window_;
    unsigned sources_;
    bool enabled_ = false;
    std::vector<std::string> names_;
    std::array<Held, kSourceCount> held_;
};
