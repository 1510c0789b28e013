#include "flexio/ReceiverSubscriptions.h"

#include "flexio/FlexIOMessages.h"

namespace {

// Indexes into held_, in the order of the Source bits.
constexpr int kSerial = 0;
constexpr int kPlayback = 1;
constexpr int kNetwork = 2;

struct EventTarget {
    int index;  // -1: an event of no followed kind (the log files)
    bool opened;
};

EventTarget TargetOf(int event) {
    switch (event) {
        case FLEXIO_SERIAL_OPENED:
            return {kSerial, true};
        case FLEXIO_SERIAL_CLOSED:
        case FLEXIO_SERIAL_FAILED:
            return {kSerial, false};
        case FLEXIO_PLAYBACK_OPENED:
            return {kPlayback, true};
        case FLEXIO_PLAYBACK_CLOSED:
        case FLEXIO_PLAYBACK_ENDED:
        case FLEXIO_PLAYBACK_FAILED:
            return {kPlayback, false};
        case FLEXIO_ETHERNET_OPENED:
            return {kNetwork, true};
        case FLEXIO_ETHERNET_CLOSED:
        case FLEXIO_ETHERNET_FAILED:
            return {kNetwork, false};
        default:
            return {-1, false};
    }
}

}  // namespace

ReceiverSubscriptions::ReceiverSubscriptions(ReceiverLink& link, WindowHandle window, unsigned sources)
    : link_(link), window_(window), sources_(sources) {}

ReceiverSubscriptions::~ReceiverSubscriptions() { UnsubscribeAll(); }

void ReceiverSubscriptions::Add(const std::string& name) {
    names_.push_back(name);
    for (Held& held : held_) {
        if (held.deviceId != -1 && link_.SubscribeWindow(held.deviceId, name, window_)) {
            held.names.push_back(name);
        }
    }
}

bool ReceiverSubscriptions::HoldsAnInput() const {
    for (const Held& held : held_)
        if (held.deviceId != -1) return true;
    return false;
}

bool ReceiverSubscriptions::HoldsInput(int deviceId) const {
    if (deviceId == -1) return false;
    for (const Held& held : held_)
        if (held.deviceId == deviceId) return true;
    return false;
}

void ReceiverSubscriptions::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled) {
        SubscribeAll();
    } else {
        UnsubscribeAll();
    }
}

void ReceiverSubscriptions::SubscribeAll() {
    for (int index = 0; index < kSourceCount; ++index) {
        if (Follows(index)) Hold(index, OpenDeviceId(index));
    }
}

void ReceiverSubscriptions::UnsubscribeAll() {
    for (int index = 0; index < kSourceCount; ++index) Hold(index, -1);
}

void ReceiverSubscriptions::OnConnectionEvent(int deviceId, int event) {
    const EventTarget target = TargetOf(event);
    if (!enabled_ || target.index < 0 || !Follows(target.index)) return;
    if (target.opened) {
        // An input closed again (or reopened) since this event was posted is left to its own events.
        if (deviceId == OpenDeviceId(target.index)) Hold(target.index, deviceId);
    } else if (deviceId == held_[target.index].deviceId) {
        Hold(target.index, -1);
    }
}

template <typename SerialSend, typename NetworkSend>
bool ReceiverSubscriptions::SendOnOpenInputs(SendResult result, SerialSend serial, NetworkSend network) {
    bool anyTook = false;
    bool last = false;
    if (link_.GetSerialInputId() != -1) {
        last = serial();
        anyTook = last;
    }
    if (link_.GetEthernetInputId() != -1) {
        last = network();
        anyTook = anyTook || last;
    }
    return result == SendResult::kLastSend ? last : anyTook;
}

bool ReceiverSubscriptions::SendCommand(const std::string& text, SendResult result) {
    return SendOnOpenInputs(
        result, [&] { return link_.SendCommand(text, window_); },
        [&] { return link_.SendEthernetCommand(text, window_); });
}

bool ReceiverSubscriptions::SendBytes(const void* bytes, int length, SendResult result) {
    return SendOnOpenInputs(
        result,
        [&] { return link_.SendBytes(bytes, length, window_); },
        [&] { return link_.SendEthernetBytes(bytes, length, window_); });
}

int ReceiverSubscriptions::OpenDeviceId(int index) const {
    switch (index) {
        case kSerial:
            return link_.GetSerialInputId();
        case kPlayback:
            return link_.GetPlaybackFileId();
        default:
            return link_.GetEthernetInputId();
    }
}

void ReceiverSubscriptions::Hold(int index, int deviceId) {
    Held& held = held_[index];
    if (held.deviceId == deviceId) return;
    // By the device they were made on: with its input closed, -1 would mean every open input.
    for (const std::string& name : held.names) link_.UnsubscribeWindow(held.deviceId, name, window_);
    held = Held{};
    if (deviceId == -1) return;
    held.deviceId = deviceId;
    for (const std::string& name : names_) {
        if (link_.SubscribeWindow(deviceId, name, window_)) held.names.push_back(name);
    }
}
