#include "tests/support/FrameWriter.h"

#include <cstdio>
#include <stdexcept>

#include "message/Crc.h"

std::string BuildFrame(std::string_view name, const FrameHeader& header, std::string_view payload,
                       bool lowerCaseCrc) {
    uint8_t body[kMaxFrameSize];
    ByteWriter writer(body, sizeof body);
    writer.U16(uint32_t(kFrameHeaderSize + payload.size()))
        .U16(header.week)
        .U32(header.towMs)
        .U8(uint32_t((header.form << 4) | (header.timeQuality & 0x0F)))
        .Bytes(payload.data(), payload.size());
    if (!writer.Ok()) throw std::length_error("frame payload too long");

    char digits[5];
    std::snprintf(digits, sizeof digits, lowerCaseCrc ? "%04x" : "%04X", CalcCrc16(body, writer.Size()));

    std::string frame(name);
    frame.append(reinterpret_cast<const char*>(body), writer.Size());
    frame += '*';
    frame += digits;
    frame += "\r\n";
    return frame;
}

std::string ZeroPvtFrame(uint32_t towMs) { return BuildFrame("[PVT1B]", {2200, towMs, 0, 1}, std::string(91, '\0')); }

std::string BuildNmeaSentence(std::string_view body, bool lowerCaseChecksum) {
    uint8_t sum = 0;
    for (char c : body) sum ^= uint8_t(c);
    char digits[3];
    std::snprintf(digits, sizeof digits, lowerCaseChecksum ? "%02x" : "%02X", sum);
    std::string sentence = "$";
    sentence.append(body).append("*").append(digits).append("\r\n");
    return sentence;
}

std::string PayloadBuilder::Build() const {
    if (!writer_.Ok()) throw std::length_error("payload too long for a frame");
    return std::string(reinterpret_cast<const char*>(buffer_), writer_.Size());
}
