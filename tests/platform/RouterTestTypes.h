#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/MessagePayload.h"
#include "platform/MessageTarget.h"
#include "platform/WindowMessage.h"

// A payload that counts its destruction, to see who frees it and when.
struct CountedPayload : MessagePayload {
    explicit CountedPayload(std::atomic<int>& destroyed) : destroyed(destroyed) {}
    ~CountedPayload() override { ++destroyed; }
    std::atomic<int>& destroyed;
};

// Records what it receives; onMessage adds behaviour and supplies the result.
class RecordingTarget : public MessageTarget {
  public:
    struct Received {
        uint32_t id;
        uintptr_t wParam;
        intptr_t lParam;
    };

    intptr_t OnWindowMessage(WindowMessage& msg) override {
        received.push_back({msg.id, msg.wParam, msg.lParam});
        return onMessage ? onMessage(msg) : 0;
    }

    std::vector<Received> received;
    std::function<intptr_t(WindowMessage&)> onMessage;
};

inline WindowMessage Msg(uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0,
                         std::unique_ptr<MessagePayload> payload = nullptr) {
    return WindowMessage{id, wParam, lParam, std::move(payload)};
}
