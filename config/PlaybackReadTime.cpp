#include "config/PlaybackReadTime.h"

#include <algorithm>
#include <array>
#include <memory>

#include "message/MessageRegistry.h"
#include "message/TextHelpers.h"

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
    if (std::ranges::find(kTimedFrames, MessageRegistry::IdOf(packetName)) == kTimedFrames.end())
        return std::nullopt;
    // A GLONASS almanac decoded here moves the slots of this scratch table, never those of the
    // live views.
    GlonassChannelTable scratch;
    const std::unique_ptr<CZephMessageBase> message =
        MessageRegistry::Decode(packetName, frame, length, scratch);
    if (!message) return std::nullopt;
    return Text(packetName, message->GetTowMs());
}

std::string PlaybackReadTime::Text(const std::string& name, uint32_t towMs) {
    return "Read Time for" + name + FormatString(" %06u (s)", towMs / 1000);
}
