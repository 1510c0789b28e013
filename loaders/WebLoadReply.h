#pragma once
// A web-page upload's reply block, read from the bytes after "[WEBLOADB]". Functions 11 and 2
// switch the upload's count width, starting with the reply that carries them.

#include <cstddef>
#include <cstdint>
#include <string>

struct WebLoadReply {
    static constexpr size_t kMaxText = 1024;

    uint16_t length = 0;
    uint8_t function = 0;
    uint8_t ok = 0;
    uint32_t count = 0;
    uint32_t address = 0;
    // The receiver's text, up to its NUL or the end of the packet, at most kMaxText characters.
    std::string text;

    // wideCount is the upload's mode before the reply and is updated by it; nothing changes when
    // the packet ends before the fields.
    bool Decode(const uint8_t* body, size_t size, bool* wideCount);
};
