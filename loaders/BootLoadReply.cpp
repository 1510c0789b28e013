#include "loaders/BootLoadReply.h"

#include "message/ByteCodec.h"

bool BootLoadReply::Decode(const uint8_t* body, size_t size) {
    ByteCursor cursor(body, size);
    BootLoadReply fresh;
    fresh.length = cursor.U16();
    fresh.function = cursor.U8();
    fresh.pass = cursor.U8();
    fresh.count = cursor.U16();
    fresh.address = cursor.U32();
    if (fresh.count == 1) fresh.data = cursor.U8();
    if (!cursor.Ok()) return false;
    *this = fresh;
    return true;
}
