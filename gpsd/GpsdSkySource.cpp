#include "gpsd/GpsdSkySource.h"

#include <algorithm>

#include "model/SkyFromChannelStatus.h"

namespace {

int64_t GpsMsOf(const GpsTime& time) { return int64_t(time.week) * kGpsMsPerWeek + time.millisecondsOfWeek; }

ReceiverSky SkyOfMeasurements(const ReceiverState& state) {
    ReceiverSky sky;
    sky.epoch = state.measurements.epoch;
    for (const SignalMeasurement& signal : state.measurements.bySignal) {
        auto known =
            std::find_if(sky.satellites.begin(), sky.satellites.end(), [&](const SkySatellite& satellite) {
                return satellite.system == signal.system && satellite.prn == signal.prn;
            });
        if (known == sky.satellites.end()) {
            SkySatellite satellite;
            satellite.system = signal.system;
            satellite.prn = signal.prn;
            // Azimuth and elevation from the satellite's orbit would go here, once the state holds
            // its ephemeris: the measurements carry neither.
            sky.satellites.push_back(satellite);
            known = sky.satellites.end() - 1;
        }
        // The strongest signal's, as the channel status gives it.
        if (signal.cn0DbHz && (!known->cn0DbHz || *signal.cn0DbHz > *known->cn0DbHz))
            known->cn0DbHz = signal.cn0DbHz;
    }
    MarkUsedSatellites(state.fix, sky);
    return sky;
}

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
            return SkyOfMeasurements(state);
        case GpsdSkySource::kNone:
            break;
    }
    return {};
}

bool GpsdSkyChanged(const ReceiverState& state, ReceiverStateMask changes) {
    using namespace ReceiverStateChange;
    switch (GpsdSkySourceOf(state)) {
        case GpsdSkySource::kChannelStatus:
            // A fix marks the held satellites used too; that is not a new sky.
            return (changes & kSky) != 0 && (changes & kFix) == 0;
        case GpsdSkySource::kMeasurements:
            return (changes & kMeasurements) != 0;
        case GpsdSkySource::kNone:
            break;
    }
    return (changes & (kFixDops | kFixSatellites)) != 0;
}
