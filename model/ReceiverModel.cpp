#include "model/ReceiverModel.h"

#include <exception>
#include <utility>

#include "message/MessageRegistry.h"

ReceiverModel::ReceiverModel(GlonassChannelTable& glonassChannels)
    : glonassChannels_(glonassChannels), reader_(glonassChannels) {}

void ReceiverModel::Take(std::string_view name, int sourceId, int type, const char* data, int length) {
    ReceiverStateReader::Taken taken = reader_.Take(name, data, length);
    const MessageRegistry::Entry* entry = taken.entry;
    if (entry == nullptr || data == nullptr || length < 0) {
        Tell({name, MessageId::kUnknown, ReceiverTopic::kOther, sourceId, type, data, length, nullptr},
             taken.changes);
        return;
    }
    std::unique_ptr<CZephMessageBase> message = std::move(taken.message);
    ReceiverUpdate update{entry->name, entry->id, entry->topic, sourceId, type, data, length, message.get()};
    Tell(update, taken.changes);

    // A damaged frame leaves the last good one held.
    if (entry->makeDecoder != nullptr && entry->topic != ReceiverTopic::kOther && message == nullptr) return;
    Held& held = latest_[entry->id];
    held.bytes.assign(data, size_t(length));
    held.message = std::move(message);
    update.data = held.bytes.data();
    held.update = update;
}

void ReceiverModel::AddObserver(ReceiverObserver& observer) { observers_.Add(&observer); }

void ReceiverModel::RemoveObserver(ReceiverObserver& observer) { observers_.Remove(&observer); }

void ReceiverModel::AddStateObserver(ReceiverStateObserver& observer) { stateObservers_.Add(&observer); }

void ReceiverModel::RemoveStateObserver(ReceiverStateObserver& observer) {
    stateObservers_.Remove(&observer);
}

void ReceiverModel::FollowOpenInputs() const {
    if (followOpenInputs_) followOpenInputs_();
}

void ReceiverModel::SetFollowOpenInputs(std::function<void()> followOpenInputs) {
    followOpenInputs_ = std::move(followOpenInputs);
}

void ReceiverModel::InputOpened() {
    observers_.Tell([](ReceiverObserver& observer) { observer.OnInputOpened(); });
}

const ReceiverUpdate* ReceiverModel::Latest(MessageId id) const {
    const auto found = latest_.find(id);
    return found != latest_.end() ? &found->second.update : nullptr;
}

void ReceiverModel::Tell(const ReceiverUpdate& update, ReceiverStateMask changes) {
    // An observer that throws keeps no other from the packet, as when each view took its own
    // copy; the first exception goes on to the caller once all were told.
    std::exception_ptr failure;
    const auto guarded = [&failure](auto&& call) {
        try {
            call();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    };
    observers_.Tell([&](ReceiverObserver& observer) { guarded([&] { observer.OnReceiverUpdate(update); }); });
    const ReceiverState& state = reader_.State();
    stateObservers_.Tell([&](ReceiverStateObserver& observer) {
        guarded([&] { observer.OnReceiverState(state, changes, update); });
    });
    if (failure) std::rethrow_exception(failure);
}
