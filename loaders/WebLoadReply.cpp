#include "loaders/WebLoadReply.h"

#include <algorithm>
#include <cstring>

#include "loaders/BootLoadFunction.h"
#include "message/ByteCodec.h"

bool WebLoadReply::Decode(const uint8_t* body, size_t size, bool* wideCount) {
    ByteCursor cursor(body, size);
    WebLoadReply fresh;
    fresh.length = cursor.U16();
    fresh.function = cursor.U8();
    bool wide = *wideCount;
    if (fresh.function == WEB_PingRepWide) wide = true;
    if (fresh.function == WEB_PingRep) wide = false;
    fresh.ok = cursor.U8();
    fresh.count = wide ? cursor.U32() : cursor.U16();
    fresh.address = cursor.U32();
    if (!cursor.Ok()) return false;
    const char* text = reinterpret_cast<const char*>(cursor.Position());
    const size_t available = std::min(cursor.Remaining(), kMaxText);
    const void* nul = std::memchr(text, '\0', available);
    fresh.text.assign(text, nul ? size_t(static_cast<const char*>(nul) - text) : available);
    *wideCount = wide;
    *this = std::move(fresh);
    return true;
}
