#include "views/MessageViewThrottle.h"

#include <cstdint>
#include <utility>

MessageViewThrottle::MessageViewThrottle(std::vector<Kind> kinds) {
    entries_.reserve(kinds.size());
    for (Kind& kind : kinds) entries_.push_back({std::move(kind), State{}});
}

bool MessageViewThrottle::ShouldDisplay(std::string_view name, const char* frame, int length, bool playback,
                                        std::optional<FrameTime> decodedTime) {
    if (playback) return true;
    Entry* entry = nullptr;
    for (Entry& candidate : entries_) {
        if (candidate.kind.name == name) {
            entry = &candidate;
            break;
        }
    }
    if (entry == nullptr) return true;

    // A frame that comes too soon changes nothing whether it decoded or not, so its header's
    // time settles it.
    if (entry->kind.headerTime) {
        const std::optional<FrameTime> headerTime = entry->kind.headerTime(frame, length);
        if (headerTime && TooSoon(entry->state, *headerTime)) return false;
    }
    const std::optional<FrameTime> time = decodedTime;
    if (!time) return false;

    if (TooSoon(entry->state, *time)) return false;
    entry->state = {time->week, time->towMs};
    return true;
}

bool MessageViewThrottle::TooSoon(const State& state, FrameTime time) {
    const int week = time.week;
    const int ms = time.towMs;
    // The first frame, and one older than the last shown (another receiver, a restart), are shown
    // and start a new baseline rather than silencing the view until the old time comes round again.
    if (state.lastWeek < 0 || week < state.lastWeek || (week == state.lastWeek && ms < state.lastMs)) {
        return false;
    }
    // 64-bit so a garbage time of week cannot overflow the sum across a week boundary.
    const int64_t sinceLast =
        week == state.lastWeek ? int64_t(ms) - state.lastMs : int64_t(ms) + kWeekMs - state.lastMs;
    return sinceLast < 1000;
}

void MessageViewThrottle::Reset() {
    for (Entry& entry : entries_) entry.state = State{};
}

std::optional<MessageViewThrottle::State> MessageViewThrottle::GetState(const std::string& name) const {
    for (const Entry& entry : entries_) {
        if (entry.kind.name == name) return entry.state;
    }
    return std::nullopt;
}
