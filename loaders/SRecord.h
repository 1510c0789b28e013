#pragma once
// One Motorola S-record line and one contiguous block of image bytes.

#include <cstdint>

struct SRecord {
    int type = -1;   // 0-15; -1 when the line is not a valid record
    int length = 0;  // data bytes
    uint32_t address = 0;
    uint8_t data[64] = {};  // the data bytes and a NUL
};

struct SRecordDataBlock {
    uint32_t count = 0;  // 1 to 2048
    uint32_t startAddress = 0;
    uint8_t data[2048] = {};
};
