#include "loaders/BootLoadWindow.h"

#include <algorithm>

void BootLoadWindow::Reset(int size) {
    size_ = std::clamp(size, 1, 7);
    pass_ = 0;
    FreeAll();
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
