#include "config/PlaybackReadTime.h"

#include <algorithm>
#include <array>

#include "message/MessageRegistry.h"
#include "message/TextHelpers.h"
#include "model/ReceiverStateReader.h"

namespace {

// The frames whose header the read time is taken from.
constexpr std::array kTimedFrames = {
    MessageId::kPvt1b,       MessageId::kChannelStatus1b,    MessageId::kMeas1b,
    MessageId::kEphemeris1b, MessageId::kCorrectionStatus1b, MessageId::kAlmanac1b};

}  // namespace

std::optional<std::string> PlaybackReadTime::TextFor(const std::string& timeName,
                                                     const std::string& packetName, const char* frame,
                                                     int length) {
    if (packetName != timeName) return std::nullopt;
    const MessageId id = MessageRegistry::IdOf(packetName);
    if (std::ranges::find(kTimedFrames, id) == kTimedFrames.end()) return std::nullopt;
    // The played file's frames go into a state of their own: a GLONASS almanac read here moves the
    // slots of this scratch table, never those of the live views.
    GlonassChannelTable scratch;
    ReceiverStateReader reader(scratch);
    if ((reader.Take(packetName, frame, length).changes & ReceiverStateChange::kFrameTime) == 0)
        return std::nullopt;
    return Text(packetName, uint32_t(reader.State().frameTimes.at(id).millisecondsOfWeek));
}

std::string PlaybackReadTime::Text(const std::string& name, uint32_t towMs) {
    return "Read Time for" + name + FormatString(" %06u (s)", towMs / 1000);
}
