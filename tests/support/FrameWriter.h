#pragma once
// Builds receiver frames for test fixtures: name, header, payload, '*', CRC digits, CR LF.

#include <cstdint>
#include <string>
#include <string_view>

#include "message/ByteCodec.h"
#include "message/CZephMessageBase.h"

struct FrameHeader {
    uint16_t week = 0;
    uint32_t towMs = 0;
    uint8_t form = 0;
    uint8_t timeQuality = 0;
};

// A complete frame with the right length field and CRC. lowerCaseCrc writes the digits in
// lower case, as some receivers do.
std::string BuildFrame(std::string_view name, const FrameHeader& header, std::string_view payload,
                       bool lowerCaseCrc = false);

// "$" + body + "*" + the XOR of the body's bytes as two hex digits + CR LF.
// A "[PVT1B]" frame of week 2200 with an all-zero payload.
std::string ZeroPvtFrame(uint32_t towMs);

std::string BuildNmeaSentence(std::string_view body, bool lowerCaseChecksum = false);

// Little-endian payload bytes built field by field.
class PayloadBuilder {
public:
    PayloadBuilder() : writer_(buffer_, sizeof buffer_) {}
    PayloadBuilder(const PayloadBuilder&) = delete;
    PayloadBuilder& operator=(const PayloadBuilder&) = delete;

    PayloadBuilder& U8(uint32_t v) {
        writer_.U8(v);
        return *this;
    }
    PayloadBuilder& U16(uint32_t v) {
        writer_.U16(v);
        return *this;
    }
    PayloadBuilder& U24(uint32_t v) {
        writer_.U24(v);
        return *this;
    }
    PayloadBuilder& U32(uint32_t v) {
        writer_.U32(v);
        return *this;
    }
    PayloadBuilder& F32(float v) {
        writer_.F32(v);
        return *this;
    }
    PayloadBuilder& F64(double v) {
        writer_.F64(v);
        return *this;
    }
    PayloadBuilder& Bytes(std::string_view bytes) {
        writer_.Bytes(bytes.data(), bytes.size());
        return *this;
    }

    // The bytes written so far; throws if a field did not fit a frame.
    std::string Build() const;

private:
    uint8_t buffer_[kMaxFrameSize];
    ByteWriter writer_;
};
