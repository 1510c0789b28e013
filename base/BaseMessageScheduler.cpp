#include "base/BaseMessageScheduler.h"

#include "base/EphemerisMessages.h"
#include "base/Rtcm3FrameBuilder.h"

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

std::vector<std::string> BaseMessageScheduler::OnEphemerides(const ReceiverEphemerides& ephemerides,
                                                             const GlonassChannelTable& glonass) {
    std::vector<std::string> frames;
    const auto keep = [&](GnssSystem system, int satellite, const std::optional<std::string>& payload) {
        if (!payload) return;
        std::string& kept = ephemerides_[{system, satellite}];
        if (kept == *payload) return;
        kept = *payload;
        if (position_ && lastEphemerides_) Append(frames, kept);  // before the first repeat, that one sends it
    };
    for (const auto& [prn, ephemeris] : ephemerides.gps)
        keep(GnssSystem::kGps, prn, EphemerisMessages::FromGpsLayout(GnssSystem::kGps, prn, ephemeris));
    for (const auto& [slot, record] : ephemerides.glonass)
        keep(GnssSystem::kGlonass, slot, EphemerisMessages::FromGlonass(slot, record, glonass.GetSlotChannel(slot)));
    for (const auto& [prn, ephemeris] : ephemerides.qzss)
        keep(GnssSystem::kQzss, prn, EphemerisMessages::FromGpsLayout(GnssSystem::kQzss, prn, ephemeris));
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
    descriptors.receiverType = state.identity.receiverType;
    descriptors.receiverSerial = state.identity.serialNumber;
    descriptors.receiverFirmware = state.identity.NavigationFirmware();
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
