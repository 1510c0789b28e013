/*
 * Builds the Read Time line from the receiver model's frame times. A packet counts only when it is
 * the chosen time message, the model flagged a frame-time change for it, and its id is one of the
 * six frames listed here.
 */
#include "playback/PlaybackReadTime.h"

#include <algorithm>
#include <array>

#include "message/MessageRegistry.h"
#include "message/TextHelpers.h"

namespace {

// The frames whose header the read time is taken from.
constexpr std::array kTimedFrames = {
    MessageId::kPvt1b,       MessageId::kChannelStatus1b,    MessageId::kMeas1b,
    MessageId::kEphemeris1b, MessageId::kCorrectionStatus1b, MessageId::kAlmanac1b};

}  // namespace

std::optional<std::string> PlaybackReadTime::TextFor(const std::string& timeName, std::string_view packetName,
                                                     const ReceiverState& state, ReceiverStateMask changes) {
    // The name and flag tests come first, so other packets never reach the registry or the state's
    // frame times.
    if (packetName != timeName || (changes & ReceiverStateChange::kFrameTime) == 0) return std::nullopt;
    const MessageId id = MessageRegistry::IdOf(packetName);
    if (std::ranges::find(kTimedFrames, id) == kTimedFrames.end()) return std::nullopt;
    return Text(timeName, uint32_t(state.frameTimes.at(id).millisecondsOfWeek));
}

std::string PlaybackReadTime::Text(const std::string& name, uint32_t towMs) {
    // No space follows "for": Text("[PVT1B]", 86399000) gives "Read Time for[PVT1B] 086399 (s)".
    return "Read Time for" + name + FormatString(" %06u (s)", towMs / 1000);
}
