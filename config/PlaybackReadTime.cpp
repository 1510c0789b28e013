#include "config/PlaybackReadTime.h"

#include <memory>

#include "message/CZephALM1B.h"
#include "message/CZephCHNLSTATUS1B.h"
#include "message/CZephEPHEM1B.h"
#include "message/CZephHRSTATUS1B.h"
#include "message/CZephMEAS1B.h"
#include "message/CZephPVT1B.h"
#include "message/TextHelpers.h"

namespace {

// The read time needs only the header: a GLONASS almanac decoded here moves the slots of the
// given scratch table, never those of the live views.
std::unique_ptr<CZephMessageBase> DecoderFor(const std::string& name, GlonassChannelTable& scratch) {
    if (name == "[PVT1B]") return std::make_unique<CZephPVT1B>();
    if (name == "[CHNLSTATUS1B]") return std::make_unique<CZephCHNLSTATUS1B>();
    if (name == "[MEAS1B]") return std::make_unique<CZephMEAS1B>(scratch);
    if (name == "[EPHEM1B]") return std::make_unique<CZephEPHEM1B>();
    if (name == "[HRSTATUS1B]") return std::make_unique<CZephHRSTATUS1B>();
    if (name == "[ALM1B]") return std::make_unique<CZephALM1B>(scratch);
    return nullptr;
}

}  // namespace

std::optional<std::string> PlaybackReadTime::TextFor(const std::string& timeName,
                                                     const std::string& packetName, const char* frame,
                                                     int length) {
    if (packetName != timeName) return std::nullopt;
    GlonassChannelTable scratch;
    const std::unique_ptr<CZephMessageBase> decoder = DecoderFor(packetName, scratch);
    if (!decoder || !decoder->Decode(frame, length)) return std::nullopt;
    return Text(packetName, decoder->GetTowMs());
}

std::string PlaybackReadTime::Text(const std::string& name, uint32_t towMs) {
    return "Read Time for" + name + FormatString(" %06u (s)", towMs / 1000);
}
