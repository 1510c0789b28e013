#pragma once
// The Load Data blocks of one image in flight: a window of slots each keeping its frame until the
// boot loader answers for it, and the pass numbers the blocks carry (from the first pass given,
// then 1 to 255 over and over; 0 only ever first).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "loaders/BootLoadWindowSlot.h"

class BootLoadWindow {
  public:
    // Every slot free, pass numbers from firstPass; size is clamped to 1..kSlots.
    void Reset(int size, uint8_t firstPass);
    int Size() const { return size_; }

    uint8_t NextPass();
    void Keep(int slot, uint32_t address, uint8_t pass, std::vector<uint8_t> frame);
    bool IsFree(int slot) const { return slots_[size_t(slot)].acknowledged; }
    bool AllFree() const;
    const BootLoadWindowSlot& Slot(int slot) const { return slots_[size_t(slot)]; }

    // A Load Data answer frees the slot of its address (and, with one data byte, of its pass).
    void AcknowledgeLoad(uint32_t address, uint16_t count, uint8_t pass);
    void FreeAll();

  private:
    std::array<BootLoadWindowSlot, BootLoadWindowSlot::kSlots> slots_{};
    int size_ = 4;
    uint8_t pass_ = 0;
};
