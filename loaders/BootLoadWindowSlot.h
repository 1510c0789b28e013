#pragma once
// One block of a firmware upload kept for resending until the boot loader acknowledges it.

#include <cstdint>
#include <vector>

struct BootLoadWindowSlot {
    static constexpr int kSlots = 30;

    bool acknowledged = true;  // true: free
    uint32_t address = 0;
    uint8_t sequence = 0;
    std::vector<uint8_t> frame;  // the complete frame as sent
};
