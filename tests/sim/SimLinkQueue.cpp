#include "tests/sim/SimLinkQueue.h"

#include <algorithm>
#include <utility>

namespace {

// A paced write carries at most this share of a second of line time.
constexpr int kSlicesPerSecond = 100;
constexpr auto kSlice = std::chrono::milliseconds(1000 / kSlicesPerSecond);

}  // namespace

void SimLinkQueue::Push(std::string bytes, int pauseAfterMs) {
    if (bytes.empty() && pauseAfterMs <= 0) return;
    chunks_.push_back({std::move(bytes), std::max(0, pauseAfterMs)});
}

void SimLinkQueue::SetBytesPerSecond(int rate) { rate_ = std::max(0, rate); }

std::string_view SimLinkQueue::Ready(TimePoint now) const {
    if (chunks_.empty() || now < notBefore_) return {};
    std::string_view rest = std::string_view(chunks_.front().bytes).substr(frontOffset_);
    if (rate_ > 0) rest = rest.substr(0, size_t(std::max(1, rate_ / kSlicesPerSecond)));
    return rest;
}

void SimLinkQueue::Consumed(size_t count, TimePoint now) {
    if (chunks_.empty()) return;
    if (rate_ > 0 && count > 0) {
        // A write a little late (the thread wakes on whole milliseconds) continues the line's
        // timing so the rate holds; after a longer idle spell the line starts afresh, banking
        // no burst.
        const auto lineTime = std::chrono::nanoseconds(int64_t(count) * 1000000000 / rate_);
        notBefore_ = (now <= notBefore_ + kSlice ? notBefore_ : now) + lineTime;
    }
    frontOffset_ += count;
    const Chunk& front = chunks_.front();
    if (frontOffset_ < front.bytes.size()) return;
    if (front.pauseAfterMs > 0)
        notBefore_ = std::max(notBefore_, now) + std::chrono::milliseconds(front.pauseAfterMs);
    chunks_.pop_front();
    frontOffset_ = 0;
}

int SimLinkQueue::MsUntilReady(TimePoint now) const {
    if (chunks_.empty()) return -1;
    if (notBefore_ <= now) return 0;
    return int(std::chrono::ceil<std::chrono::milliseconds>(notBefore_ - now).count());
}
