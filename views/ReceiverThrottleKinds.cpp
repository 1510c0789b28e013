#include "views/ReceiverThrottleKinds.h"

#include <cstdint>
#include <memory>

#include "message/CZephCHNLSTATUS1B.h"
#include "message/CZephMEAS1B.h"
#include "message/CZephPVT1B.h"

namespace {

// A fresh message object per frame, so nothing of an earlier frame leaks into the answer. On
// the heap: the message classes carry a whole frame buffer each.
template <typename Message>
std::optional<FrameTime> DecodeTime(const char* frame, int length) {
    const auto message = std::make_unique<Message>();
    if (!message->Decode(frame, length)) return std::nullopt;
    return FrameTime{int(message->GetWeek()), int32_t(message->GetTowMs())};
}

}  // namespace

std::vector<MessageViewThrottle::Kind> ReceiverThrottleKinds() {
    return {
        {"[PVT1B]", &DecodeTime<CZephPVT1B>},
        {"[MEAS1B]", &DecodeTime<CZephMEAS1B>},
        {"[CHNLSTATUS1B]", &DecodeTime<CZephCHNLSTATUS1B>},
    };
}
