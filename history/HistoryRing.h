#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// A first-in first-out ring that grows by doubling up to a limit and gives memory back when it
// empties out, so a series that holds little costs little.
template <typename T>
class HistoryRing {
  public:
    explicit HistoryRing(size_t limit) : limit_(limit) {}

    size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    size_t Limit() const { return limit_; }
    size_t CapacityBytes() const { return slots_.capacity() * sizeof(T); }

    const T& operator[](size_t i) const { return slots_[Slot(i)]; }
    T& operator[](size_t i) { return slots_[Slot(i)]; }
    const T& Front() const { return (*this)[0]; }
    T& Back() { return (*this)[size_ - 1]; }
    const T& Back() const { return (*this)[size_ - 1]; }

    // The caller keeps the size within the limit (it pops first).
    void PushBack(const T& value) {
        if (size_ == slots_.size()) Resize(std::min(limit_, std::max<size_t>(4, slots_.size() * 2)));
        slots_[Slot(size_)] = value;
        ++size_;
    }

    void PopFront() {
        head_ = (head_ + 1) % slots_.size();
        --size_;
        if (slots_.size() > 64 && size_ < slots_.size() / 4) Resize(slots_.size() / 2);
    }

    void Clear() {
        std::vector<T>().swap(slots_);
        head_ = size_ = 0;
    }

  private:
    // The slot of the i-th element, i within the capacity.
    size_t Slot(size_t i) const {
        const size_t slot = head_ + i;
        return slot < slots_.size() ? slot : slot - slots_.size();
    }
    void Resize(size_t capacity) {
        std::vector<T> slots;
        slots.reserve(capacity);
        for (size_t i = 0; i < size_; ++i) slots.push_back((*this)[i]);
        slots.resize(capacity);
        slots_.swap(slots);
        head_ = 0;
    }

    size_t limit_;
    std::vector<T> slots_;
    size_t head_ = 0;
    size_t size_ = 0;
};
