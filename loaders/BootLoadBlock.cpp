/*
 * Builds one boot-loader block's body: function, pass, a two- or four-byte count, address, then
 * the data.
 */
#include "loaders/BootLoadBlock.h"

#include "loaders/BootLoadFunction.h"
#include "message/ByteCodec.h"
#include "message/TextHelpers.h"

bool BootLoadBlock::BuildBody(bool wideCount, std::vector<uint8_t>* body, std::string* error) const {
    // For WEB_SetupCmd with dataSize unlike count, count is exempt from the block limit; the data
    // itself must still fit.
    const bool countIsFileSize = function == WEB_SetupCmd && dataSize != count;
    if (!countIsFileSize && count > kMaxBlockData) {
        *error = FormatString("Error, count too big = %u", unsigned(count));
        return false;
    }
    if (dataSize > kMaxBlockData) {
        *error = FormatString("Error, count too big = %u", unsigned(dataSize));
        return false;
    }
    if (dataSize > 0 && data == nullptr) {
        *error = "Error copy data from NULL buffer";
        return false;
    }
    // Sized for the wide count: 1 + 1 + 4 + 4 = 10 header bytes before the data.
    body->assign(10 + dataSize, 0);
    ByteWriter writer(body->data(), body->size());
    writer.U8(function).U8(pass);
    if (wideCount)
        writer.U32(count);
    else
        writer.U16(count);
    writer.U32(address);
    if (dataSize > 0) writer.Bytes(data, dataSize);
    // Trimmed to what was written, so a two-byte count gives 8 + dataSize bytes.
    body->resize(writer.Size());
    return true;
}
