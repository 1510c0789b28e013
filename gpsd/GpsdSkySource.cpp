#include "gpsd/GpsdSkySource.h"

#include "model/SkyFromMeasurements.h"

namespace {

int64_t GpsMsOf(const GpsTime& time) { return int64_t(time.week) * kGpsMsPerWeek + time.millisecondsOfWeek; }

}  // namespace

GpsdSkySource GpsdSkySourceOf(const ReceiverState& state) {
    const auto& status = state.sky.epoch;
    const auto& measured = state.measurements.epoch;
    const bool stale =
        status && measured && GpsMsOf(*measured) - GpsMsOf(*status) > kGpsdChannelStatusStaleMs;
    if ((status || !state.sky.satellites.empty()) && !stale) return GpsdSkySource::kChannelStatus;
    if (measured) return GpsdSkySource::kMeasurements;
    return GpsdSkySource::kNone;
}

ReceiverSky GpsdSkyOf(const ReceiverState& state) {
    switch (GpsdSkySourceOf(state)) {
        case GpsdSkySource::kChannelStatus:
            return state.sky;
        case GpsdSkySource::kMeasurements:
            return SkyFromMeasurements(state);
        case GpsdSkySource::kNone:
            break;
    }
    return {};
}

bool GpsdSkyChanged(const ReceiverState& state, const ReceiverEpochReport& report) {
    using namespace ReceiverStateChange;
    const ReceiverStateMask changes = report.changes;
    switch (GpsdSkySourceOf(state)) {
        case GpsdSkySource::kChannelStatus:
            // A fix marks the held satellites used too; that is a new sky only in the epoch of
            // the channel status.
            return (changes & kSky) != 0 &&
                   (!report.time || !state.sky.epoch || GpsMsOf(*report.time) == GpsMsOf(*state.sky.epoch));
        case GpsdSkySource::kMeasurements:
            return (changes & kMeasurements) != 0;
        case GpsdSkySource::kNone:
            break;
    }
    return (changes & (kFixDops | kFixSatellites)) != 0;
}
