#pragma once
// ReceiverInputs for tests: the ids a test sets as open, the subscriptions held by device id and
// name (one name can be refused), every command sent. It counts calls made with device id -1 or
// another window, and unsubscriptions of what is not subscribed. Closing an input here drops
// nothing, so whatever a caller leaves behind stays visible.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "flexio/ReceiverInputs.h"

class FakeReceiverInputs : public ReceiverInputs {
  public:
    struct Sent {
        std::string input;  // "serial 3", "network"
        std::string bytes;
    };

    int GetSerialInputId(int channel) const override { return serialIds[channel]; }
    int GetPlaybackFileId() const override { return playbackId; }
    int GetEthernetInputId() const override { return networkId; }

    bool SubscribeWindow(int deviceId, const std::string& name, WindowHandle window) override {
        if (deviceId == -1) ++anyDeviceCalls;
        if (window != expectedWindow) ++foreignWindowCalls;
        ++subscribeCalls;
        if (name == refusedName) return false;
        subscriptions.insert({deviceId, name});
        return true;
    }
    void UnsubscribeWindow(int deviceId, const std::string& name, WindowHandle window) override {
        if (deviceId == -1) ++anyDeviceCalls;
        if (window != expectedWindow) ++foreignWindowCalls;
        if (subscriptions.erase({deviceId, name}) == 0) ++strayUnsubscribes;
    }

    bool SendCommand(const std::string& text, WindowHandle, int channel) override {
        sent.push_back({"serial " + std::to_string(channel), text});
        return serialTakes;
    }
    bool SendEthernetCommand(const std::string& text, WindowHandle) override {
        sent.push_back({"network", text});
        return networkTakes;
    }
    bool SendBytes(const void* bytes, int length, WindowHandle, int channel) override {
        sent.push_back(
            {"serial " + std::to_string(channel), std::string(static_cast<const char*>(bytes), length)});
        return serialTakes;
    }
    bool SendEthernetBytes(const void* bytes, int length, WindowHandle) override {
        sent.push_back({"network", std::string(static_cast<const char*>(bytes), length)});
        return networkTakes;
    }

    int serialIds[4] = {-1, -1, -1, -1};
    int playbackId = -1;
    int networkId = -1;
    bool serialTakes = true;
    bool networkTakes = true;
    WindowHandle expectedWindow = 0;
    std::string refusedName;  // subscriptions of this name fail

    std::set<std::pair<int, std::string>> subscriptions;
    int subscribeCalls = 0;
    int anyDeviceCalls = 0;
    int foreignWindowCalls = 0;
    int strayUnsubscribes = 0;
    std::vector<Sent> sent;
};
