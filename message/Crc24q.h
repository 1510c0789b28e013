#pragma once
// CRC-24Q as RTCM 3 frames carry it: generator 0x1864CFB, initial value 0, no final XOR.

#include <cstddef>
#include <cstdint>

class Crc24q {
  public:
    static uint32_t Compute(const uint8_t* bytes, size_t length);
};
