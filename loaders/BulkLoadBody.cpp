#include "loaders/BulkLoadBody.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "message/ByteCodec.h"

namespace {

void WritePadded(ByteWriter& writer, const std::string& text, size_t width) {
    uint8_t field[64] = {};
    std::memcpy(field, text.data(), std::min(text.size(), width));
    writer.Bytes(field, width);
}

}  // namespace

std::vector<uint8_t> BulkLoadBody::Setup(uint8_t tableType, uint16_t dataFrames, uint32_t totalBytes,
                                         const std::string& name, const std::string& description) {
    std::vector<uint8_t> body(88);
    ByteWriter writer(body.data(), body.size());
    writer.U8(1).U8(tableType).U16(dataFrames).U32(totalBytes);
    WritePadded(writer, name, 16);
    WritePadded(writer, description, 64);
    return body;
}

std::vector<uint8_t> BulkLoadBody::Data(uint8_t tableType, uint16_t frameNumber, const uint8_t* data,
                                        size_t size) {
    size = std::min(size, kMaxData);
    std::vector<uint8_t> body(4 + size);
    ByteWriter writer(body.data(), body.size());
    writer.U8(2).U8(tableType).U16(frameNumber);
    if (size > 0) writer.Bytes(data, size);
    return body;
}

std::vector<uint8_t> BulkLoadBody::DataEnd(uint8_t tableType, uint32_t checkValue) {
    std::vector<uint8_t> body(6);
    ByteWriter writer(body.data(), body.size());
    writer.U8(3).U8(tableType).U32(checkValue);
    return body;
}
