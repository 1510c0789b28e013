#pragma once
// One checked S-record as the multi-image parser needs it.

#include <cstdint>
#include <vector>

struct UnifileRecord {
    int type = -1;
    uint32_t address = 0;
    std::vector<uint8_t> data;  // exactly the record's data bytes (its checked length)
};
