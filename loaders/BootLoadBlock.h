#pragma once
// The body of a boot-loader or web upload block: function, pass, count (16 bits, or 32 in the
// web upload's wide mode), 32-bit address, data.

#include <cstdint>
#include <string>
#include <vector>

struct BootLoadBlock {
    uint8_t function = 0;
    uint8_t pass = 0;
    uint32_t count = 0;
    uint32_t address = 0;
    // The data bytes; usually count of them, but a web setup block carries a name, not the file.
    const uint8_t* data = nullptr;
    size_t dataSize = 0;

    // The body bytes into body. False, with the loader's error text in error, for a count above
    // 2048 (web setup blocks, whose count is a file size, excepted) or data announced but absent.
    bool BuildBody(bool wideCount, std::vector<uint8_t>* body, std::string* error) const;
};
