#include "views/ReceiverThrottleKinds.h"

#include <cstdint>
#include <cstring>

#include "message/ByteCodec.h"

namespace {

// The time in the header behind the name: what Decode reports for a frame it takes.
std::optional<FrameTime> HeaderTimeBehindName(const char* frame, int length, size_t nameLength) {
    if (frame == nullptr || length < 0) return std::nullopt;
    ByteCursor cursor(frame, size_t(length));
    cursor.Skip(nameLength);
    cursor.U16();  // length
    const int week = cursor.U16();
    const int towMs = int32_t(cursor.U32());
    if (!cursor.Ok()) return std::nullopt;
    return FrameTime{week, towMs};
}

MessageViewThrottle::Kind ThrottledKind(const char* name) {
    const size_t nameLength = std::strlen(name);
    return {name, [nameLength](const char* frame, int length) {
                return HeaderTimeBehindName(frame, length, nameLength);
            }};
}

}  // namespace

std::vector<MessageViewThrottle::Kind> ReceiverThrottleKinds() {
    return {
        ThrottledKind("[PVT1B]"),
        ThrottledKind("[MEAS1B]"),
        ThrottledKind("[CHNLSTATUS1B]"),
    };
}
