#pragma once
// A boot loader's reply block, read from the bytes after its keyword.

#include <cstddef>
#include <cstdint>

struct BootLoadReply {
    uint16_t length = 0;
    uint8_t function = 0;
    // Status: non-zero when the command succeeded; 0 refused, the address then holds the code.
    uint8_t pass = 0;
    uint16_t count = 0;
    uint32_t address = 0;
    // The one data byte of a reply with count 1 (the acknowledged sequence number); else 0.
    uint8_t data = 0;

    bool Ok() const { return pass != 0; }

    // Reads the fields from the size bytes at body (the packet after its keyword). False when the
    // packet ends before the fields, or before the data byte of a reply with count 1.
    bool Decode(const uint8_t* body, size_t size);
};
