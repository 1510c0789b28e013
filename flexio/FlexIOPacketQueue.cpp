#include "flexio/FlexIOPacketQueue.h"

#include <algorithm>
#include <chrono>
#include <utility>

void FlexIOPacketQueue::Batch::Clear() {
    entries.clear();
    bytes.clear();
    events.clear();
}

void FlexIOPacketQueue::Batch::Release(size_t keepBytes) {
    Clear();
    if (bytes.capacity() > keepBytes) std::vector<char>().swap(bytes);
    if (entries.capacity() * sizeof(Entry) > keepBytes) std::vector<Entry>().swap(entries);
    if (events.capacity() * sizeof(FlexIODeviceEvent) > keepBytes) std::vector<FlexIODeviceEvent>().swap(events);
}

void FlexIOPacketQueue::Batch::CopyPacket(const Entry& entry, CQZTFlexIOPacket* packet) const {
    packet->SetData(bytes.data() + entry.offset, entry.length, entry.type);
    packet->SetSourceId(entry.sourceId);
}

FlexIOPacketQueue::FlexIOPacketQueue(size_t budgetBytes) : budget_(budgetBytes) {}

void FlexIOPacketQueue::SignalQueued() {
    if (!SignalBatch::Take(this)) queued_.Set();
}

bool FlexIOPacketQueue::MustWait(int deviceId, size_t cost) const {
    // An empty queue always takes one packet, so a budget smaller than a packet cannot wedge it.
    return queuedBytes_ != 0 && queuedBytes_ + cost > budget_ && !stopped_ && closing_.count(deviceId) == 0;
}

void FlexIOPacketQueue::PushPacket(const CQZTFlexIOPacket& packet) {
    const size_t length = packet.GetLength();
    const size_t cost = CostOf(length);
    bool wasEmpty;
    {
        std::unique_lock lock(mutex_);
        if (MustWait(packet.GetSourceId(), cost)) {
            SignalBatch::GiveNow(this);
            ++waiting_;
            room_.wait(lock, [&] { return !MustWait(packet.GetSourceId(), cost); });
            --waiting_;
        }
        wasEmpty = pending_.entries.empty();
        const auto offset = uint32_t(pending_.bytes.size());
        pending_.bytes.insert(pending_.bytes.end(), packet.GetData(), packet.GetData() + length);
        pending_.entries.push_back({packet.GetSourceId(), packet.GetType(), offset, uint32_t(length)});
        queuedBytes_ += cost;
        ++pushed_;
        // Set under the lock, so TakeAll's reset cannot pass it.
        if (wasEmpty) SignalQueued();
    }
}

void FlexIOPacketQueue::PushEvent(const FlexIODeviceEvent& event) {
    std::lock_guard lock(mutex_);
    if (pending_.entries.empty()) SignalQueued();
    pending_.entries.push_back(
        {event.deviceId, Batch::kEventEntry, uint32_t(pending_.events.size()), 0});
    pending_.events.push_back(event);
    ++pushed_;
}

bool FlexIOPacketQueue::TakeAll(Batch* batch) {
    {
        std::lock_guard lock(mutex_);
        queued_.Reset();
        if (pending_.entries.empty()) return false;
        std::swap(pending_, *batch);
        batch->through = pushed_;
        queuedBytes_ = 0;
    }
    room_.notify_all();
    return true;
}

void FlexIOPacketQueue::BeginClosing(int deviceId) {
    {
        std::lock_guard lock(mutex_);
        closing_.insert(deviceId);
    }
    room_.notify_all();
}

void FlexIOPacketQueue::EndClosing(int deviceId) {
    std::lock_guard lock(mutex_);
    const auto it = closing_.find(deviceId);
    if (it != closing_.end()) closing_.erase(it);
}

void FlexIOPacketQueue::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    room_.notify_all();
}

uint64_t FlexIOPacketQueue::Mark() const {
    std::lock_guard lock(mutex_);
    return pushed_;
}

bool FlexIOPacketQueue::WaitUntilHandled(uint64_t mark, int timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto done = [&] { return !workerRunning_ || handled_ >= mark; };
    if (done()) return true;
    if (handOnWaiters_++ == 0) awaited_.Set();
    const bool handled = handedOn_.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
    if (--handOnWaiters_ == 0) awaited_.Reset();
    return handled;
}

void FlexIOPacketQueue::SetWorkerRunning(bool running) {
    {
        std::lock_guard lock(mutex_);
        workerRunning_ = running;
    }
    handedOn_.notify_all();
}

void FlexIOPacketQueue::MarkHandled(uint64_t through) {
    {
        std::lock_guard lock(mutex_);
        handled_ = std::max(handled_, through);
    }
    handedOn_.notify_all();
}

size_t FlexIOPacketQueue::QueuedBytes() const {
    std::lock_guard lock(mutex_);
    return queuedBytes_;
}

int FlexIOPacketQueue::WaitingDevices() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}
