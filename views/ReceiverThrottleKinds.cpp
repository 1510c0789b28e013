#include "views/ReceiverThrottleKinds.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "message/ByteCodec.h"
#include "message/CZephCHNLSTATUS1B.h"
#include "message/CZephMEAS1B.h"
#include "message/CZephPVT1B.h"

namespace {

// The GLONASS table a measurement decoder needs; the frame's time does not depend on it.
template <typename Message>
std::unique_ptr<Message> MakeMessage(GlonassChannelTable& scratch) {
    if constexpr (std::is_constructible_v<Message, GlonassChannelTable&>)
        return std::make_unique<Message>(scratch);
    else
        return std::make_unique<Message>();
}

// A fresh message object per frame, so nothing of an earlier frame leaks into the answer. On
// the heap: the message classes carry a whole frame buffer each.
template <typename Message>
std::optional<FrameTime> DecodeTime(const char* frame, int length) {
    GlonassChannelTable scratch;
    const auto message = MakeMessage<Message>(scratch);
    if (!message->Decode(frame, length)) return std::nullopt;
    return FrameTime{int(message->GetWeek()), int32_t(message->GetTowMs())};
}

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

template <typename Message>
MessageViewThrottle::Kind ThrottledKind(const char* name) {
    const size_t nameLength = std::strlen(name);
    return {name, &DecodeTime<Message>,
            [nameLength](const char* frame, int length) { return HeaderTimeBehindName(frame, length, nameLength); }};
}

}  // namespace

std::vector<MessageViewThrottle::Kind> ReceiverThrottleKinds() {
    return {
        ThrottledKind<CZephPVT1B>("[PVT1B]"),
        ThrottledKind<CZephMEAS1B>("[MEAS1B]"),
        ThrottledKind<CZephCHNLSTATUS1B>("[CHNLSTATUS1B]"),
    };
}
