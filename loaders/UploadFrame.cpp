#include "loaders/UploadFrame.h"

#include <cstdio>

#include "message/ByteCodec.h"
#include "message/Crc.h"

std::vector<uint8_t> BuildUploadFrame(std::string_view keyword, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> frame(keyword.begin(), keyword.end());
    const size_t lengthAt = frame.size();
    const uint32_t length = uint32_t(2 + body.size());
    frame.resize(lengthAt + 2);
    WriteU16LE(frame.data() + lengthAt, length);
    frame.insert(frame.end(), body.begin(), body.end());
    char trailer[8];
    std::snprintf(trailer, sizeof trailer, "*%04x\r\n", unsigned(CalcCrc16(frame.data() + lengthAt, length)));
    frame.insert(frame.end(), trailer, trailer + 7);
    return frame;
}
