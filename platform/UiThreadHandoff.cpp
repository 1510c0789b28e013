#include "platform/UiThreadHandoff.h"

#include <memory>
#include <utility>

namespace {

struct HandedOffCall final : MessagePayload {
    explicit HandedOffCall(std::function<void()> call) : call(std::move(call)) {}
    std::function<void()> call;
};

}  // namespace

UiThreadHandoff::UiThreadHandoff() : router_(MessageRouter::Instance()) {
    if (router_ != nullptr) handle_ = router_->Register(this);
}

UiThreadHandoff::~UiThreadHandoff() {
    // A router replaced or removed since has forgotten this handle already.
    if (handle_ != kNoWindow && MessageRouter::Instance() == router_) router_->Unregister(handle_);
}

bool UiThreadHandoff::Post(std::function<void()> call) const {
    if (handle_ == kNoWindow || !call) return false;
    WindowMessage msg;
    msg.id = kMessageId;
    msg.payload = std::make_unique<HandedOffCall>(std::move(call));
    return router_->PostMessage(handle_, std::move(msg));
}

intptr_t UiThreadHandoff::OnWindowMessage(WindowMessage& msg) {
    if (msg.id != kMessageId) return 0;
    if (auto* handedOff = dynamic_cast<HandedOffCall*>(msg.payload.get())) handedOff->call();
    return 1;
}
