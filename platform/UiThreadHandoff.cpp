#include "platform/UiThreadHandoff.h"

#include <memory>
#include <utility>

namespace {

struct HandedOffCall final : MessagePayload {
    explicit HandedOffCall(std::function<void()> call) : call(std::move(call)) {}
    std::function<void()> call;
};

}  // namespace

UiThreadHandoff::UiThreadHandoff(MessageRouter& router) : router_(router), handle_(router.Register(this)) {}

UiThreadHandoff::~UiThreadHandoff() { router_.Unregister(handle_); }

bool UiThreadHandoff::Post(std::function<void()> call) const {
    if (!call) return false;
    WindowMessage msg;
    msg.id = kMessageId;
    msg.payload = std::make_unique<HandedOffCall>(std::move(call));
    return router_.PostMessage(handle_, std::move(msg));
}

intptr_t UiThreadHandoff::OnWindowMessage(WindowMessage& msg) {
    if (msg.id != kMessageId) return 0;
    if (auto* handedOff = dynamic_cast<HandedOffCall*>(msg.payload.get())) handedOff->call();
    return 1;
}
