#pragma once
// Work filled in on one thread and used on another, in order, through a fixed ring of slots: the
// producer fills the slot Next() gives and Publish()es it; a thread of the handoff's own hands
// each published slot to the consumer, then gives the slot back. The producer waits while every
// slot is in use, the consumer's thread while none is published: memory stays at the ring's size.
// The slots are reused as they are, so what a slot holds (its buffers) is allocated only once.
// Their number is a power of two, so the counts can wrap.

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

template <typename Slot>
class SlotHandoff {
  public:
    using Consumer = std::function<void(Slot&)>;

    SlotHandoff(size_t slots, Consumer consumer) : slots_(slots), consumer_(std::move(consumer)) {
        if (!std::has_single_bit(slots)) throw std::invalid_argument("a handoff's slots are a power of two");
        thread_ = std::thread([this] { Consume(); });
    }
    SlotHandoff(const SlotHandoff&) = delete;
    SlotHandoff& operator=(const SlotHandoff&) = delete;
    // As Finish, without the rethrow: a producer that stops on an error of its own still has every
    // slot it published used (a cancelled conversion keeps the epochs read before the cancel).
    ~SlotHandoff() {
        if (thread_.joinable()) Stop();
    }

    // The slot to fill next, once the consumer has given it back.
    Slot& Next() {
        const uint32_t published = published_.load(std::memory_order_relaxed) & kCount;
        for (;;) {
            const uint32_t consumed = consumed_.load(std::memory_order_acquire);
            if (((published - consumed) & kCount) < slots_.size()) break;
            // The other thread waits for its batch: wake it now, it has all the ring.
            published_.notify_one();
            consumed_.wait(consumed, std::memory_order_acquire);
        }
        return slots_[published % slots_.size()];
    }
    // Hands the slot Next() gave to the consumer.
    void Publish() {
        const uint32_t published = (published_.fetch_add(1, std::memory_order_release) + 1) & kCount;
        if (published % batch_ == 0) published_.notify_one();
    }
    // Waits until the consumer has used every slot published and its thread has ended; rethrows
    // what the consumer threw, if it did (the slots after that one are dropped).
    void Finish() {
        if (thread_.joinable()) Stop();
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

  private:
    // The counts run modulo 2^31; the top bit of published_ asks the thread to end.
    static constexpr uint32_t kStop = uint32_t{1} << 31;
    static constexpr uint32_t kCount = kStop - 1;

    void Stop() {
        published_.fetch_or(kStop, std::memory_order_release);
        published_.notify_one();
        thread_.join();
    }

    // Each side wakes the other once a batch of slots (a quarter of the ring) is ready, not at
    // every slot: a wake-up costs more than a slot's work.
    void Consume() {
        uint32_t consumed = 0;
        for (;;) {
            uint32_t published = published_.load(std::memory_order_acquire);
            while ((published & kCount) == consumed) {
                if ((published & kStop) != 0) return;
                published_.wait(published, std::memory_order_acquire);
                published = published_.load(std::memory_order_acquire);
            }
            if (!failure_) {
                try {
                    consumer_(slots_[consumed % slots_.size()]);
                } catch (...) {
                    failure_ = std::current_exception();
                }
            }
            consumed = (consumed + 1) & kCount;
            consumed_.store(consumed, std::memory_order_release);
            if (consumed % batch_ == 0) consumed_.notify_one();
        }
    }

    std::vector<Slot> slots_;
    Consumer consumer_;
    const uint32_t batch_ = uint32_t(std::max<size_t>(1, slots_.size() / 4));
    std::atomic<uint32_t> published_{0};
    std::atomic<uint32_t> consumed_{0};
    std::exception_ptr failure_;  // set on the consumer's thread, read after it ended
    std::thread thread_;
};
