#include "model/ReceiverModel.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "message/MessageRegistry.h"

ReceiverModel::ReceiverModel(GlonassChannelTable& glonassChannels) : glonassChannels_(glonassChannels) {}

void ReceiverModel::Take(std::string_view name, int sourceId, int type, const char* data, int length) {
    const MessageRegistry::Entry* entry = MessageRegistry::Find(name);
    if (entry == nullptr || data == nullptr || length < 0) {
        Tell({name, MessageId::kUnknown, ReceiverTopic::kOther, sourceId, type, data, length, nullptr});
        return;
    }
    // The almanac and the ephemerides are no part of the live state; decoding the almanac here
    // would move the live GLONASS slots.
    std::unique_ptr<CZephMessageBase> message;
    if (entry->topic != ReceiverTopic::kOther) {
        message = MessageRegistry::Decode(name, data, length, glonassChannels_);
    }
    ReceiverUpdate update{entry->name, entry->id, entry->topic, sourceId, type, data, length, message.get()};
    Tell(update);

    // A damaged frame leaves the last good one held.
    if (entry->makeDecoder != nullptr && entry->topic != ReceiverTopic::kOther && message == nullptr) return;
    Held& held = latest_[entry->id];
    held.bytes.assign(data, size_t(length));
    held.message = std::move(message);
    update.data = held.bytes.data();
    held.update = update;
}

void ReceiverModel::AddObserver(ReceiverObserver& observer) {
    if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end())
        observers_.push_back(&observer);
}

void ReceiverModel::RemoveObserver(ReceiverObserver& observer) {
    const auto found = std::find(observers_.begin(), observers_.end(), &observer);
    if (found == observers_.end()) return;
    // While telling, the slot is emptied and dropped afterwards, so the walk stays valid.
    if (telling_) {
        *found = nullptr;
    } else {
        observers_.erase(found);
    }
}

const ReceiverUpdate* ReceiverModel::Latest(MessageId id) const {
    const auto found = latest_.find(id);
    return found != latest_.end() ? &found->second.update : nullptr;
}

void ReceiverModel::Tell(const ReceiverUpdate& update) {
    const bool outermost = !telling_;
    telling_ = true;
    // An observer that throws keeps no other from the packet, as when each view took its own
    // copy; the first exception goes on to the caller once all were told.
    std::exception_ptr failure;
    // By index, so an observer added or removed meanwhile leaves no dangling iterator.
    for (size_t i = 0; i < observers_.size(); ++i) {
        if (observers_[i] == nullptr) continue;
        try {
            observers_[i]->OnReceiverUpdate(update);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (outermost) {
        telling_ = false;
        std::erase(observers_, nullptr);
    }
    if (failure) std::rethrow_exception(failure);
}
