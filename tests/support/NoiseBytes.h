#pragma once
// Pseudo-random bytes (xorshift64), the same for the same size at every run: data that does not
// compress and meets every byte value.

#include <cstddef>
#include <cstdint>
#include <string>

inline std::string NoiseBytes(size_t size) {
    std::string bytes(size, '\0');
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = char(state >> 56);
    }
    return bytes;
}
