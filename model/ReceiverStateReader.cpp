#include "model/ReceiverStateReader.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "message/CMultiSystemEPHEM1B.h"
#include "message/CZephALM1B.h"
#include "message/CZephCHNLSTATUS1B.h"
#include "message/CZephMEAS1B.h"
#include "message/CZephPVT1B.h"
#include "message/CheckedNumber.h"
#include "message/GpsLeapSeconds.h"
#include "message/IdentityReplies.h"
#include "message/MeasurementsFromMeas.h"
#include "message/VersionLine.h"
#include "message/ZephFrameRules.h"
#include "model/EphemerisFromFrame.h"
#include "model/FixFromPvt.h"
#include "model/ReplyLine.h"
#include "model/SkyFromChannelStatus.h"

namespace {

namespace Change = ReceiverStateChange;

constexpr uint8_t kGpsAlmanac = 0;
constexpr double kLargestLeapSeconds = 100;

// The frames the receiver streams at its rate whose message, decoding a frame of the form it last
// decoded, holds what a new one would: one given back decodes the next frame of that form. A
// message keeps the fields of another form (the channel status's layouts write only their own) and
// a position message its last course for a receiver standing still, so those are made anew.
bool DecodedAgain(MessageId id) {
    switch (id) {
        case MessageId::kMeas1b:
        case MessageId::kChannelStatus1b:
        case MessageId::kCorrectionStatus1b:
        case MessageId::kCorrectionSatelliteList1b:
            return true;
        default:
            return false;
    }
}

// The form in the header behind the name; none when the header is not all there.
std::optional<uint8_t> FormOf(std::string_view name, const char* data, int length) {
    const size_t format = name.size() + kFrameHeaderSize - 1;
    if (length < 0 || size_t(length) <= format) return std::nullopt;
    return uint8_t(uint8_t(data[format]) >> 4);
}

}  // namespace

ReceiverStateReader::ReceiverStateReader(GlonassChannelTable& glonassChannels)
    : glonassChannels_(glonassChannels), multiSystemMeas_(glonassChannels) {}

ReceiverStateReader::Taken ReceiverStateReader::Take(std::string_view name, const char* data, int length) {
    Taken taken = Decode(name, data, length);
    taken.changes = Apply(taken, data, length);
    return taken;
}

ReceiverStateReader::Taken ReceiverStateReader::Decode(std::string_view name, const char* data, int length) {
    Taken taken;
    taken.entry = MessageRegistry::Find(name);
    if (taken.entry == nullptr || data == nullptr || length < 0) return taken;
    if (taken.entry->makeDecoder == nullptr || taken.entry->topic == ReceiverTopic::kOther) return taken;
    std::unique_ptr<CZephMessageBase> message;
    const auto spare = std::find_if(spares_.begin(), spares_.end(),
                                    [&](const auto& kept) { return kept.first == taken.entry->id; });
    if (spare != spares_.end() && spare->second &&
        FormOf(taken.entry->name, data, length) == spare->second->GetForm())
        message = std::move(spare->second);
    else
        message = taken.entry->makeDecoder(glonassChannels_);
    // A message that refused a frame may hold part of it: it is not kept.
    if (message->Decode(data, length)) taken.message = std::move(message);
    return taken;
}

void ReceiverStateReader::Recycle(MessageId id, std::unique_ptr<CZephMessageBase> message) {
    if (!DecodedAgain(id) || message == nullptr) return;
    const auto spare =
        std::find_if(spares_.begin(), spares_.end(), [&](const auto& kept) { return kept.first == id; });
    if (spare != spares_.end())
        spare->second = std::move(message);
    else
        spares_.emplace_back(id, std::move(message));
}

ReceiverStateMask ReceiverStateReader::Apply(const Taken& decoded, const char* data, int length) {
    const MessageRegistry::Entry* entry = decoded.entry;
    if (entry == nullptr || data == nullptr || length < 0) return Change::kNone;
    if (entry->makeDecoder == nullptr) return ApplyReply(*entry, {data, size_t(length)});
    if (entry->topic == ReceiverTopic::kOther) return Change::kNone;
    ReceiverStateMask changes = decoded.message ? ApplyFrame(*entry, *decoded.message) : Change::kNone;
    return changes | ApplyMultiSystem(entry->id, data, length);
}

std::optional<GpsTime> ReceiverStateReader::FrameTimeOf(const Taken& decoded) {
    if (decoded.message == nullptr || decoded.message->GetTowMs() >= kGpsMsPerWeek) return std::nullopt;
    return GpsTime{int32_t(decoded.message->GetTowMs()), int32_t(decoded.message->GetWeek())};
}

ReceiverStateMask ReceiverStateReader::ApplyFrame(const MessageRegistry::Entry& entry,
                                                  const CZephMessageBase& message) {
    ReceiverStateMask changes = Change::kNone;
    if (message.GetTowMs() < kGpsMsPerWeek) {
        state_.frameTimes[entry.id] = GpsTime{int32_t(message.GetTowMs()), int32_t(message.GetWeek())};
        changes |= Change::kFrameTime;
    }
    if (const auto* pvt = dynamic_cast<const CZephPVT1B*>(&message)) {
        changes |= ApplyPvt(*pvt, entry.name, state_.fix);
        if (MarkUsedSatellites(state_.fix, state_.sky)) changes |= Change::kSky;
    } else if (const auto* status = dynamic_cast<const CZephCHNLSTATUS1B*>(&message)) {
        SkyFromChannelStatus(*status, state_.fix, state_.sky);
        changes |= Change::kSky;
    } else if (const auto* meas = dynamic_cast<const CZephMEAS1B*>(&message);
               meas != nullptr && entry.id != MessageId::kMeas1b) {
        MeasurementsFromMeas(*meas, state_.measurements);
        changes |= Change::kMeasurements;
    } else {
        changes |= ApplyLeapSeconds(message);
    }
    return changes;
}

// The views' decoders keep GPS, GLONASS and SBAS; the state reads "[MEAS1B]" and "[EPHEM1B]" again
// through the multi-system reading, so it holds every system the receiver sends.
ReceiverStateMask ReceiverStateReader::ApplyMultiSystem(MessageId id, const char* data, int length) {
    if (id == MessageId::kMeas1b) {
        if (!multiSystemMeas_.Decode(data, length)) return Change::kNone;
        MeasurementsFromMeas(multiSystemMeas_, state_.measurements);
        return Change::kMeasurements;
    }
    if (id == MessageId::kEphemeris1b) {
        CMultiSystemEPHEM1B ephemeris;
        if (!ephemeris.Decode(data, length) || !TakeEphemeris(ephemeris, state_.ephemerides))
            return Change::kNone;
        return Change::kEphemerides;
    }
    return Change::kNone;
}

ReceiverStateMask ReceiverStateReader::ApplyLeapSeconds(const CZephMessageBase& message) {
    const auto* almanac = dynamic_cast<const CZephALM1B*>(&message);
    if (almanac == nullptr || almanac->GetAlmanacType() != kGpsAlmanac || almanac->GetIonoValid() == 0)
        return Change::kNone;
    const std::optional<double> leap = CheckedNumber(almanac->GetUTCLeapTimeDelta(), 0, kLargestLeapSeconds);
    if (!leap) return Change::kNone;
    // An almanac without its UTC page reads 0: the count never falls below what was announced by
    // the frame's date.
    const GpsTime sent{int32_t(std::min<int64_t>(message.GetTowMs(), kGpsMsPerWeek - 1)),
                       int32_t(message.GetWeek())};
    if (*leap < GpsLeapSecondsAt(sent)) return Change::kNone;
    ReceiverFix& fix = state_.fix;
    fix.leapSeconds = int(*leap);
    if (!fix.gpsTime) return Change::kLeapSeconds;
    fix.utcMs = UtcMillisecondsOf(*fix.gpsTime, *fix.leapSeconds);
    return Change::kLeapSeconds | Change::kFixTime;
}

ReceiverStateMask ReceiverStateReader::ApplyReply(const MessageRegistry::Entry& entry,
                                                  std::string_view line) {
    const std::string text(line);
    state_.replies[std::string(entry.name)] = WithoutLineEnd(line);
    ReceiverStateMask changes = Change::kReply;
    if (entry.id == MessageId::kBatteryStatus) {
        state_.battery = ParseBatteryLine(text);
        changes |= Change::kBattery;
    } else {
        changes |= ApplyIdentity(entry.id, text.substr(std::min(text.size(), entry.name.size())));
    }
    return changes;
}

ReceiverStateMask ReceiverStateReader::ApplyIdentity(MessageId id, const std::string& textAfterKeyword) {
    ReceiverIdentity& identity = state_.identity;
    switch (id) {
        case MessageId::kVersion:
        case MessageId::kIoBoardVersion: {
            const std::optional<VersionLine> line = SplitVersionLine(textAfterKeyword);
            if (id == MessageId::kVersion) identity.lastLine = line;
            if (!line) return Change::kNone;
            // The firmware view shows any line as plain text; what goes on into files and
            // corrections is printable only.
            if (IsPrintableIdentityText(line->component) && IsPrintableIdentityText(line->version))
                identity.versions[line->component] = line->version;
            return Change::kIdentity;
        }
        case MessageId::kProductInfo: {
            const ProductInfoReply product = ReadProductInfoReply(textAfterKeyword);
            if (product.product.empty() || !IsPrintableIdentityText(product.product) ||
                !IsPrintableIdentityText(product.serial))
                return Change::kNone;
            identity.receiverType = product.product;
            identity.serialNumber = product.serial;
            return Change::kIdentity;
        }
        case MessageId::kPing:
        case MessageId::kPortPing: {
            const std::string port = ReadPingPort(textAfterKeyword);
            if (port.empty() || !IsPrintableIdentityText(port)) return Change::kNone;
            (id == MessageId::kPing ? identity.pingPort : identity.ioBoardPingPort) = port;
            return Change::kIdentity;
        }
        default:
            return Change::kNone;
    }
}
