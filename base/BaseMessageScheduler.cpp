#include "base/BaseMessageScheduler.h"

#include "base/EphemerisMessages.h"
#include "base/Rtcm3FrameBuilder.h"
#include "logtools/rinex/RinexReceiverReplies.h"

namespace {

constexpr int kMaxStationId = 4095;

BaseMessageSettings WithValidStationId(BaseMessageSettings settings) {
    if (settings.stationId < 0 || settings.stationId > kMaxStationId) settings.stationId = 0;
    return settings;
}

}  // namespace

BaseMessageScheduler::BaseMessageScheduler(const Clock& clock, BaseMessageSettings settings)
    : clock_(clock),
      settings_(WithValidStationId(std::move(settings))),
      encoder_(settings_.msm, settings_.stationId) {}

void BaseMessageScheduler::SetBasePosition(std::optional<BasePosition> position) {
    position_ = position;
    lastStationMessages_.reset();
    lastEphemerides_.reset();
}

std::vector<std::string> BaseMessageScheduler::OnEphemeris(const CZephEPHEM1B& message,
                                                           const GlonassChannelTable& glonass) {
    std::vector<std::string> frames;
    const std::optional<std::string> payload =
        EphemerisMessages::FromEphemeris(message, glonass.GetSlotChannel(message.GetSVID()));
    if (!payload) return frames;
    std::string& kept = ephemerides_[{message.GetEphemerisType(), message.GetSVID()}];
    if (kept == *payload) return frames;
    kept = *payload;
    if (position_ && lastEphemerides_) Append(frames, kept);  // before the first repeat, that one sends it
    return frames;
}

void BaseMessageScheduler::Append(std::vector<std::string>& frames, const std::string& payload) {
    std::optional<std::string> frame = Rtcm3FrameBuilder::Frame(payload);
    if (frame)
        frames.push_back(std::move(*frame));
    else
        ++droppedMessages_;
}

StationDescriptors BaseMessageScheduler::Descriptors(const ReceiverState& state) const {
    StationDescriptors descriptors = settings_.antenna;
    RinexReceiverReplies replies;
    if (const auto product = state.replies.find("[PRODUCTINFO]"); product != state.replies.end())
        replies.OnReply(product->second);
    descriptors.receiverType = replies.Type();
    descriptors.receiverSerial = replies.Number();
    if (const auto nav = state.identity.versions.find("NAV"); nav != state.identity.versions.end())
        descriptors.receiverFirmware = nav->second;
    return descriptors;
}

std::vector<std::string> BaseMessageScheduler::OnMeasurements(const ReceiverState& state,
                                                              const GlonassChannelTable& glonass) {
    std::vector<std::string> frames;
    if (!position_ || !state.measurements.epoch) return frames;
    const Clock::TimePoint now = clock_.Now();
    if (!lastStationMessages_ || now - *lastStationMessages_ >= settings_.stationInterval) {
        lastStationMessages_ = now;
        Append(frames, StationMessages::Position1006(settings_.stationId, position_->AntennaReferencePoint(),
                                                     position_->antennaHeightM));
        Append(frames, StationMessages::Descriptors1033(settings_.stationId, Descriptors(state)));
        Append(frames, StationMessages::GlonassBiases1230(settings_.stationId));
    }
    if (!lastEphemerides_ || now - *lastEphemerides_ >= settings_.ephemerisInterval) {
        lastEphemerides_ = now;
        for (const auto& [satellite, payload] : ephemerides_) Append(frames, payload);
    }
    for (const std::string& payload : encoder_.Encode(state.measurements, glonass, state.fix.leapSeconds))
        Append(frames, payload);
    return frames;
}
