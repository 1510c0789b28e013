#include "loaders/BootLoadWindow.h"

#include <algorithm>

void BootLoadWindow::Reset(int size, uint8_t firstPass) {
    size_ = std::clamp(size, 1, BootLoadWindowSlot::kSlots);
    pass_ = firstPass;
    FreeAll();
}

bool BootLoadWindow::AllFree() const {
    return std::all_of(slots_.begin(), slots_.begin() + size_,
                       [](const BootLoadWindowSlot& slot) { return slot.acknowledged; });
}

uint8_t BootLoadWindow::NextPass() {
    const uint8_t pass = pass_;
    pass_ = pass_ == 255 ? 1 : uint8_t(pass_ + 1);
    return pass;
}

void BootLoadWindow::Keep(int slot, uint32_t address, uint8_t pass, std::vector<uint8_t> frame) {
    BootLoadWindowSlot& kept = slots_[size_t(slot)];
    kept.acknowledged = false;
    kept.address = address;
    kept.sequence = pass;
    kept.frame = std::move(frame);
}

void BootLoadWindow::AcknowledgeLoad(uint32_t address, uint16_t count, uint8_t pass) {
    for (int i = 0; i < size_; ++i) {
        BootLoadWindowSlot& slot = slots_[size_t(i)];
        if (slot.address == address && (count != 1 || slot.sequence == pass)) slot.acknowledged = true;
    }
}

void BootLoadWindow::FreeAll() {
    for (BootLoadWindowSlot& slot : slots_) slot.acknowledged = true;
}
