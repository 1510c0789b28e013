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

// Bytes of the address field of a record type: 2 for S0, S1, S9; 3 for S2, S8; 4 for S3, S7; 0 otherwise.
inline int SRecordAddressBytes(int type) {
    switch (type) {
        case 0:
        case 1:
        case 9:
            return 2;
        case 2:
        case 8:
            return 3;
        case 3:
        case 7:
            return 4;
        default:
            return 0;
    }
}
