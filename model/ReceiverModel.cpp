#include "model/ReceiverModel.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <utility>

#include "message/MessageRegistry.h"

ReceiverModel::ReceiverModel(GlonassChannelTable& glonassChannels)
    : glonassChannels_(glonassChannels), reader_(glonassChannels) {}

void ReceiverModel::Take(std::string_view name, int sourceId, int type, const char* data, int length) {
    ReceiverStateReader::Taken taken = reader_.Decode(name, data, length);
    const std::optional<GpsTime> frameTime = ReceiverStateReader::FrameTimeOf(taken);
    // The epoch before this frame is told with the state as it left it.
    std::exception_ptr failure;
    if (frameTime)
        if (const std::optional<ReceiverEpochReport> untold = cycle_.Begin(*frameTime, taken.entry->id))
            failure = TellEpoch(*untold);
    const ReceiverStateMask changes = reader_.Apply(taken, data, length);
    const MessageRegistry::Entry* entry = taken.entry;
    std::optional<ReceiverEpochReport> report;
    if (frameTime)
        report = cycle_.Read(entry->id, changes);
    else if (changes != ReceiverStateChange::kNone)
        report = ReceiverEpochReport{changes, std::nullopt};
    if (entry == nullptr || data == nullptr || length < 0) {
        const std::exception_ptr told =
            Tell({name, MessageId::kUnknown, ReceiverTopic::kOther, sourceId, type, data, length, nullptr},
                 changes, report);
        if (failure || told) std::rethrow_exception(failure ? failure : told);
        return;
    }
    std::unique_ptr<CZephMessageBase> message = std::move(taken.message);
    ReceiverUpdate update{entry->name, entry->id, entry->topic, sourceId, type, data, length, message.get()};
    const std::exception_ptr told = Tell(update, changes, report);
    if (failure || told) {
        if (message) reader_.Recycle(entry->id, std::move(message));
        std::rethrow_exception(failure ? failure : told);
    }

    // A damaged frame leaves the last good one held.
    if (entry->makeDecoder != nullptr && entry->topic != ReceiverTopic::kOther && message == nullptr) return;
    const size_t index = size_t(entry->id);
    if (index >= latest_.size()) latest_.resize(index + 1);
    if (!latest_[index]) latest_[index] = std::make_unique<Held>();
    Held& held = *latest_[index];
    held.bytes.assign(data, size_t(length));
    // The message held before decodes the next frame of its id.
    if (held.message) reader_.Recycle(entry->id, std::move(held.message));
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
    const size_t index = size_t(id);
    return index < latest_.size() && latest_[index] ? &latest_[index]->update : nullptr;
}

namespace {

// Runs the call; an exception it throws is kept in failure when that holds none yet.
template <typename Call>
void Guarded(std::exception_ptr& failure, Call&& call) {
    try {
        call();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
}

}  // namespace

std::exception_ptr ReceiverModel::Tell(const ReceiverUpdate& update, ReceiverStateMask changes,
                                       const std::optional<ReceiverEpochReport>& report) {
    // An observer that throws keeps no other from the packet, as when each view took its own
    // copy; the first exception goes on to the caller once all were told.
    std::exception_ptr failure;
    observers_.Tell(
        [&](ReceiverObserver& observer) { Guarded(failure, [&] { observer.OnReceiverUpdate(update); }); });
    const ReceiverState& state = reader_.State();
    stateObservers_.Tell([&](ReceiverStateObserver& observer) {
        Guarded(failure, [&] { observer.OnReceiverState(state, changes, update); });
    });
    if (report) {
        const std::exception_ptr epoch = TellEpoch(*report);
        if (!failure) failure = epoch;
    }
    return failure;
}

std::exception_ptr ReceiverModel::TellEpoch(const ReceiverEpochReport& report) {
    std::exception_ptr failure;
    const ReceiverState& state = reader_.State();
    stateObservers_.Tell([&](ReceiverStateObserver& observer) {
        Guarded(failure, [&] { observer.OnReceiverEpoch(state, report); });
    });
    return failure;
}
