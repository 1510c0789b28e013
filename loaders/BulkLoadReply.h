#pragma once
// A geoid-table upload's reply, read from the bytes after "[LOADBULKB]".

#include <cstddef>
#include <cstdint>
#include <string>

struct BulkLoadReply {
    static constexpr uint8_t kAck = 0x10;
    static constexpr uint8_t kNak = 0x20;
    enum Step : uint8_t { kSetup = 1, kData = 2, kDataEnd = 3 };

    uint16_t length = 0;
    uint8_t kind = 0;
    uint8_t step = 0;
    uint8_t tableType = 0;
    // Acknowledgement of a Data frame.
    uint32_t frameNumber = 0;
    // Refusal.
    uint8_t errorType = 0;
    // Refusal of step 2 or 3 with error type 1.
    uint32_t lastValidFrame = 0;

    // False when the packet ends before a field its kind and step carry.
    bool Decode(const uint8_t* body, size_t size);

    // The refusal's text, "NAK: ..." by error type.
    static std::string NakText(uint8_t errorType);
};
