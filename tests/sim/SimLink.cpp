#include "tests/sim/SimLink.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/WaitAny.h"
#include "tests/sim/SimTransport.h"
#include "tests/sim/SimulatedReceiverProtocol.h"

namespace {

// The thread wakes at least this often even with nothing to do.
constexpr int kIdleWaitMs = 1000;

std::string Garbled(std::string_view bytes) {
    std::string garbled(bytes);
    for (char& c : garbled) c = char(uint8_t(c) | 0x80);
    return garbled;
}

}  // namespace

SimLink::SimLink(SimulatedReceiverProtocol& protocol, SimTransport& transport, const Clock& clock)
    : protocol_(protocol), transport_(transport), clock_(clock) {}

SimLink::~SimLink() { Stop(); }

void SimLink::Start() {
    if (!thread_.Start([this](const Event& stop) { Run(stop); })) {
        throw std::runtime_error("simulated receiver thread did not start");
    }
}

void SimLink::Stop() { thread_.Stop(); }

void SimLink::Send(std::string bytes, int pauseAfterMs) {
    {
        std::lock_guard lock(mutex_);
        queue_.Push(std::move(bytes), pauseAfterMs);
    }
    wake_.Set();
}

void SimLink::SetBytesPerSecond(int rate) {
    {
        std::lock_guard lock(mutex_);
        queue_.SetBytesPerSecond(rate);
    }
    wake_.Set();
}

bool SimLink::WaitUntilSent(int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return queue_.Empty(); });
}

std::string SimLink::SentBytes() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

size_t SimLink::SentCount() const {
    std::lock_guard lock(mutex_);
    return sent_.size();
}

bool SimLink::WaitForNoise(size_t count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return noise_ >= count; });
}

bool SimLink::HangUp(int timeoutMs) {
    std::unique_lock lock(mutex_);
    const int target = hangUps_ + 1;
    hangUpRequested_ = true;
    wake_.Set();
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return hangUps_ >= target; });
}

void SimLink::HangUpNow() {
    transport_.CloseLine();
    std::lock_guard lock(mutex_);
    hangUpRequested_ = false;
    ++hangUps_;
    changed_.notify_all();
}

int SimLink::NextWakeMs(Clock::TimePoint now, bool* wantRoom) const {
    int timeout = kIdleWaitMs;
    const int nextOutput = protocol_.MsUntilNextOutput(now);
    if (nextOutput >= 0) timeout = std::min(timeout, nextOutput);
    *wantRoom = false;
    std::lock_guard lock(mutex_);
    const int ready = queue_.MsUntilReady(now);
    if (ready == 0) {
        *wantRoom = transport_.HasPeer();
    } else if (ready > 0) {
        timeout = std::min(timeout, ready);
    }
    return timeout;
}

void SimLink::Run(const Event& stop) {
    std::vector<Waitable> waitables;
    for (;;) {
        bool wantRoom = false;
        const int timeout = NextWakeMs(clock_.Now(), &wantRoom);
        waitables.assign({&stop, &wake_});
        transport_.AddWaitables(waitables, wantRoom);
        if (WaitAny(waitables, timeout).index == 0) break;

        bool hangUp;
        {
            std::lock_guard lock(mutex_);
            hangUp = hangUpRequested_;
        }
        // Every call below is non-blocking, so each pass simply tries them all.
        if (hangUp) HangUpNow();
        ReadAndAnswer();
        const std::string due = protocol_.Poll(clock_.Now());
        if (!due.empty()) {
            std::lock_guard lock(mutex_);
            queue_.Push(due);
        }
        if (protocol_.TakeHangUpRequest()) HangUpNow();
        if (const int baud = protocol_.TakeLineSpeedRequest()) pendingLineSpeed_ = baud;
        WriteReady();
        ChangeSpeedWhenSent();
    }
}

void SimLink::ChangeSpeedWhenSent() {
    if (pendingLineSpeed_ == 0) return;
    {
        std::lock_guard lock(mutex_);
        if (!queue_.Empty()) return;
    }
    // Outside the lock: the transport sets the link's pace, which takes it.
    transport_.ChangeLineSpeed(pendingLineSpeed_);
    pendingLineSpeed_ = 0;
}

void SimLink::ReadAndAnswer() {
    std::string bytes;
    transport_.Read(bytes);
    if (bytes.empty()) return;
    if (!transport_.SpeedMatches()) {
        // At another speed the receiver hears noise, which it does not answer.
        std::lock_guard lock(mutex_);
        noise_ += bytes.size();
        changed_.notify_all();
        return;
    }
    // Held across the protocol, which wakes whoever waits for these bytes: anything such a waiter
    // sends then queues behind the replies, as it would behind a real receiver's answer.
    std::lock_guard lock(mutex_);
    std::string replies = protocol_.Receive(bytes);
    if (!replies.empty()) queue_.Push(std::move(replies));
}

void SimLink::WriteReady() {
    std::lock_guard lock(mutex_);
    while (transport_.HasPeer()) {
        const Clock::TimePoint now = clock_.Now();
        if (queue_.MsUntilReady(now) != 0) break;
        const std::string_view ready = queue_.Ready(now);
        if (ready.empty()) {
            queue_.Consumed(0, now);  // a pause with no bytes of its own
            changed_.notify_all();
            continue;
        }
        const std::string bytes = transport_.SpeedMatches() ? std::string(ready) : Garbled(ready);
        const ssize_t written = transport_.Write(bytes);
        if (written <= 0) break;  // full: the next wait asks for room; failed: the transport stops polling
        sent_.append(bytes, 0, size_t(written));
        queue_.Consumed(size_t(written), now);
        changed_.notify_all();
    }
}
