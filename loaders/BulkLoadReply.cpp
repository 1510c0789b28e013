#include "loaders/BulkLoadReply.h"

#include "message/ByteCodec.h"
#include "message/TextHelpers.h"

bool BulkLoadReply::Decode(const uint8_t* body, size_t size) {
    ByteCursor cursor(body, size);
    BulkLoadReply fresh;
    fresh.length = cursor.U16();
    fresh.kind = cursor.U8();
    fresh.step = cursor.U8();
    fresh.tableType = cursor.U8();
    if (fresh.kind == kAck && fresh.step == kData) fresh.frameNumber = cursor.U32();
    if (fresh.kind == kNak) {
        fresh.errorType = cursor.U8();
        if ((fresh.step == kData || fresh.step == kDataEnd) && fresh.errorType == 1)
            fresh.lastValidFrame = cursor.U32();
    }
    if (!cursor.Ok()) return false;
    *this = fresh;
    return true;
}

std::string BulkLoadReply::NakText(uint8_t errorType) {
    static const char* const kTexts[] = {
        "NAK: Invalid data ID",         "NAK: Data size mismatch",
        "NAK: Version string mismatch", "NAK: Data message out of sequence",
        "NAK: Frame number error",      "NAK: CRC failed",
        "NAK: Invalid sub ID",          "NAK: Flash erase error",
        "NAK: Flash write error",       "NAK: NVRAM queue busy",
        "NAK: State transition error",
    };
    if (errorType >= 1 && errorType <= std::size(kTexts)) return kTexts[errorType - 1];
    return FormatString("NAK: Unknown error_type %d", int(errorType));
}
