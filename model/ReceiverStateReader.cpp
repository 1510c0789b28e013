#include "model/ReceiverStateReader.h"

#include <algorithm>
#include <string>

#include "message/CZephALM1B.h"
#include "message/CZephCHNLSTATUS1B.h"
#include "message/CZephMEAS1B.h"
#include "message/CZephPVT1B.h"
#include "message/GpsLeapSeconds.h"
#include "model/CheckedNumber.h"
#include "model/FixFromPvt.h"
#include "model/MeasurementsFromMeas.h"
#include "model/ReplyLine.h"
#include "model/SkyFromChannelStatus.h"
#include "model/VersionLine.h"

namespace {

namespace Change = ReceiverStateChange;

constexpr uint8_t kGpsAlmanac = 0;
constexpr double kLargestLeapSeconds = 100;

}  // namespace

ReceiverStateReader::ReceiverStateReader(GlonassChannelTable& glonassChannels)
    : glonassChannels_(glonassChannels) {}

ReceiverStateReader::Taken ReceiverStateReader::Take(std::string_view name, const char* data, int length) {
    Taken taken;
    taken.entry = MessageRegistry::Find(name);
    if (taken.entry == nullptr || data == nullptr || length < 0) return taken;
    if (taken.entry->makeDecoder == nullptr) {
        taken.changes = ApplyReply(*taken.entry, {data, size_t(length)});
        return taken;
    }
    if (taken.entry->topic == ReceiverTopic::kOther) return taken;
    taken.message = MessageRegistry::Decode(name, data, length, glonassChannels_);
    if (taken.message) taken.changes = ApplyFrame(*taken.entry, *taken.message);
    return taken;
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
        state_.sky = SkyFromChannelStatus(*status, state_.fix);
        changes |= Change::kSky;
    } else if (const auto* meas = dynamic_cast<const CZephMEAS1B*>(&message)) {
        state_.measurements = MeasurementsFromMeas(*meas);
        changes |= Change::kMeasurements;
    } else {
        changes |= ApplyLeapSeconds(message);
    }
    return changes;
}

ReceiverStateMask ReceiverStateReader::ApplyLeapSeconds(const CZephMessageBase& message) {
    const auto* almanac = dynamic_cast<const CZephALM1B*>(&message);
    if (almanac == nullptr || almanac->GetAlmanacType() != kGpsAlmanac || almanac->GetIonoValid() == 0)
        return Change::kNone;
    const std::optional<double> leap = CheckedNumber(almanac->GetUTCLeapTimeDelta(), 0, kLargestLeapSeconds);
    if (!leap) return Change::kNone;
    // An almanac without its UTC page reads 0: the count never falls below what was announced by
    // the frame's date.
    const GpsTime sent{int32_t(std::min<int64_t>(message.GetTowMs(), kGpsMsPerWeek - 1)), int32_t(message.GetWeek())};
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
    } else if (entry.id == MessageId::kVersion) {
        ReceiverIdentity& identity = state_.identity;
        identity.lastLine = SplitVersionLine(text.substr(std::min(text.size(), entry.name.size())));
        if (identity.lastLine) {
            identity.versions[identity.lastLine->component] = identity.lastLine->version;
            changes |= Change::kIdentity;
        }
    }
    return changes;
}
