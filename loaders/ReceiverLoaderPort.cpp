#include "loaders/ReceiverLoaderPort.h"

#include <utility>

#include "model/ReceiverModel.h"

namespace {

// Listed, it takes every packet, as it does on the I/O layer.
constexpr std::string_view kEveryName = "ALL";

}  // namespace

ReceiverLoaderPort::ReceiverLoaderPort(const ReceiverWindowServices& services, ReceiverPortControl& port,
                                       int& currentBaud)
    : model_(services.model),
      router_(services.router),
      handle_(router_.Register(this)),
      sender_(services.link, handle_),
      port_(port, currentBaud) {}

ReceiverLoaderPort::~ReceiverLoaderPort() {
    model_.RemoveObserver(*this);
    router_.Unregister(handle_);
}

bool ReceiverLoaderPort::SendBytes(const std::vector<uint8_t>& bytes) {
    return sender_.SendBytes(bytes.data(), int(bytes.size()), ReceiverSubscriptions::SendResult::kLastSend);
}

bool ReceiverLoaderPort::SendCommand(const std::string& text) {
    return sender_.SendCommand(text, ReceiverSubscriptions::SendResult::kLastSend);
}

void ReceiverLoaderPort::SubscribeKeywords(const std::vector<std::string>& keywords) {
    if (!observing_) {
        // Replies to what goes out now come from every input open now.
        model_.FollowOpenInputs();
        model_.AddObserver(*this);
        observing_ = true;
    }
    listed_.insert(keywords.begin(), keywords.end());
}

void ReceiverLoaderPort::UnsubscribeKeywords() {
    listed_.clear();
    model_.RemoveObserver(*this);
    observing_ = false;
}

void ReceiverLoaderPort::OnReceiverUpdate(const ReceiverUpdate& update) {
    if (!handler_ || (!listed_.contains(update.name) && !listed_.contains(kEveryName))) return;
    handler_(std::string(update.name), reinterpret_cast<const uint8_t*>(update.data), size_t(update.length));
}
