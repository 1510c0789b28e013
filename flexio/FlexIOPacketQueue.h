#pragma once
// The queue between the device threads and the I/O worker: packets and device events in arrival
// order, stored compactly (a packet costs its own bytes plus a small record) within a byte budget.
// A device that delivers into a full queue waits for room; the wait ends early for a device that
// is being closed and once the queue is stopped, and the packet is queued all the same.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIODeviceEvent.h"
#include "platform/Event.h"
#include "platform/WakeHold.h"

class FlexIOPacketQueue {
  public:
    static constexpr size_t kDefaultBudgetBytes = size_t(4) << 20;

    // What the worker takes in one go; reuse one batch so its storage is recycled.
    struct Batch {
        struct Entry {
            int sourceId;
            int type;           // a FlexIOPacketType, or kEventEntry
            uint32_t offset;    // into bytes, or into events for an event
            uint32_t length;
        };
        static constexpr int kEventEntry = INT32_MIN;

        std::vector<Entry> entries;
        std::vector<char> bytes;
        std::vector<FlexIODeviceEvent> events;
        // How many entries had been queued in all when the batch was taken.
        uint64_t through = 0;

        void Clear();
        // Clears, and gives storage above keepBytes back to the heap.
        void Release(size_t keepBytes);
        // Fills packet with entry's bytes; entry must be a packet.
        void CopyPacket(const Entry& entry, CQZTFlexIOPacket* packet) const;
    };

    // Opened on a device thread around the delivery of one read: the packets it pushes wake the
    // worker once, when it closes. A push that must wait for room gives the wake-up first.
    using SignalBatch = WakeHold<FlexIOPacketQueue>;

    explicit FlexIOPacketQueue(size_t budgetBytes = kDefaultBudgetBytes);
    FlexIOPacketQueue(const FlexIOPacketQueue&) = delete;
    FlexIOPacketQueue& operator=(const FlexIOPacketQueue&) = delete;

    // Device thread: queues a copy of the packet, first waiting while the queue is over budget.
    void PushPacket(const CQZTFlexIOPacket& packet);
    // Never waits: an event costs no budget.
    void PushEvent(const FlexIODeviceEvent& event);

    // Worker: swaps everything queued into batch (which must be empty) and resets Queued().
    // False when nothing was queued.
    bool TakeAll(Batch* batch);
    // Set while something is queued; the worker waits on it.
    const Event& Queued() const { return queued_; }

    // A device being closed never waits, so its thread can end; the flag is kept until EndClosing.
    void BeginClosing(int deviceId);
    void EndClosing(int deviceId);
    // From now on nobody waits.
    void Stop();

    // How many entries have been queued in all; a mark for WaitUntilHandled.
    uint64_t Mark() const;
    // Waits up to timeoutMs until the worker has handed on the first mark entries, or is gone;
    // false when the time ran out. Never on the worker's thread.
    bool WaitUntilHandled(uint64_t mark, int timeoutMs);
    // Set while a WaitUntilHandled waits: the worker then hands on without waiting for windows,
    // since the waiting thread may be the one that drains them.
    const Event& HandOnAwaited() const { return awaited_; }
    // Worker: it runs (set before it starts), has handed on what it took up to through, or is
    // gone; a worker that is gone ends every wait.
    void SetWorkerRunning(bool running);
    void MarkHandled(uint64_t through);

    size_t QueuedBytes() const;
    // How many device threads wait for room now.
    int WaitingDevices() const;
    // What one packet of length bytes costs the budget.
    static size_t CostOf(size_t length) { return length + sizeof(Batch::Entry); }

  private:
    bool MustWait(int deviceId, size_t cost) const;
    // Under the lock: wakes the worker now, or leaves it to the thread's open batch.
    void SignalQueued();
    friend class WakeHold<FlexIOPacketQueue>;
    // The worker resets the event as it takes the queue, so a late set costs at most an empty pass.
    void WakeFromHold() { queued_.Set(); }

    const size_t budget_;
    mutable std::mutex mutex_;
    std::condition_variable room_;
    Batch pending_;
    size_t queuedBytes_ = 0;
    std::multiset<int> closing_;
    bool stopped_ = false;
    int waiting_ = 0;
    Event queued_{EventReset::Manual};
    uint64_t pushed_ = 0;
    uint64_t handled_ = 0;
    bool workerRunning_ = false;
    int handOnWaiters_ = 0;
    std::condition_variable handedOn_;
    Event awaited_{EventReset::Manual};
};
