#include "tests/sim/SimReplayPacer.h"

#include <algorithm>
#include <chrono>

SimReplayPacer::SimReplayPacer(SimRinexReplay& replay, int64_t stepMs, const Clock& clock, bool held)
    : replay_(replay), stepMs_(stepMs), clock_(clock), held_(held) {}

int SimReplayPacer::WaitMs() const {
    if (replay_.Done()) return -1;
    if (!started_) return kListenMs;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due_ - clock_.Now()).count();
    return int(std::clamp<int64_t>(left, 0, 3600000));
}

bool SimReplayPacer::SendDue(bool heard, const std::function<void(std::string)>& send, std::string* error) {
    const Clock::TimePoint now = clock_.Now();
    if (!started_) {
        if (!heard || held_) return true;
        started_ = true;
        due_ = now;
    }
    while (!replay_.Done() && due_ <= now) {
        std::string bytes;
        if (!replay_.TakeNext(bytes, error)) return false;
        send(std::move(bytes));
        due_ += std::chrono::milliseconds(stepMs_ >= 0 ? stepMs_ : replay_.MsToNext());
    }
    return true;
}
