#include "model/SkyFromMeasurements.h"

#include <algorithm>
#include <map>
#include <optional>

#include "message/BroadcastOrbit.h"
#include "message/GpsLeapSeconds.h"
#include "model/FixEcef.h"
#include "model/SkyFromChannelStatus.h"

namespace {

int64_t GpsMsOf(const GpsTime& time) { return int64_t(time.week) * kGpsMsPerWeek + time.millisecondsOfWeek; }

// QZSS ephemerides are kept by the frame's number, which names a satellite 193-202 or 1-10.
constexpr int kQzssPrnOffset = 192;

const GpsLayoutEphemeris* GpsLayoutOf(const std::map<int, GpsLayoutEphemeris>& store, int number) {
    auto found = store.find(number);
    return found == store.end() ? nullptr : &found->second;
}

// Where the satellite was at the epoch by its ephemeris; none without one fit for the time.
std::optional<EcefPoint> SatellitePosition(const ReceiverState& state, const SkySatellite& satellite,
                                           const GpsTime& epoch) {
    const double seconds = double(GpsMsOf(epoch)) / 1000.0;
    const ReceiverEphemerides& ephemerides = state.ephemerides;
    const GpsLayoutEphemeris* layout = nullptr;
    switch (satellite.system) {
        case GnssSystem::kGps:
            layout = GpsLayoutOf(ephemerides.gps, satellite.prn);
            break;
        case GnssSystem::kQzss:
            layout = GpsLayoutOf(ephemerides.qzss, satellite.prn);
            if (!layout)
                layout = GpsLayoutOf(ephemerides.qzss, satellite.prn > kQzssPrnOffset
                                                           ? satellite.prn - kQzssPrnOffset
                                                           : satellite.prn + kQzssPrnOffset);
            break;
        case GnssSystem::kGlonass: {
            auto found = ephemerides.glonass.find(satellite.prn);
            if (found == ephemerides.glonass.end()) return std::nullopt;
            const int leapSeconds = state.fix.leapSeconds.value_or(GpsLeapSecondsAt(epoch));
            return BroadcastOrbit::GlonassPosition(
                found->second, BroadcastOrbit::GlonassReferenceTime(found->second, leapSeconds), seconds);
        }
        default:
            // Galileo, BeiDou and SBAS orbits are not kept.
            return std::nullopt;
    }
    if (!layout) return std::nullopt;
    return BroadcastOrbit::GpsPosition(layout->orbit, seconds);
}

void AddLookAngles(const ReceiverState& state, ReceiverSky& sky) {
    const std::optional<EcefPoint> receiver = FixEcefPosition(state.fix);
    if (!receiver || !sky.epoch) return;
    for (SkySatellite& satellite : sky.satellites) {
        const std::optional<EcefPoint> position = SatellitePosition(state, satellite, *sky.epoch);
        if (!position) continue;
        const LookAngles angles = BroadcastOrbit::LookAnglesOf(*receiver, *position);
        satellite.azimuthDeg = angles.azimuthDeg;
        satellite.elevationDeg = angles.elevationDeg;
    }
}

}  // namespace

ReceiverSky SkyFromMeasurements(const ReceiverState& state) {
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
            sky.satellites.push_back(satellite);
            known = sky.satellites.end() - 1;
        }
        // The strongest signal's, as the channel status gives it.
        if (signal.cn0DbHz && (!known->cn0DbHz || *signal.cn0DbHz > *known->cn0DbHz))
            known->cn0DbHz = signal.cn0DbHz;
    }
    // The measurements carry no direction: it comes from the orbits and the fix's position.
    AddLookAngles(state, sky);
    MarkUsedSatellites(state.fix, sky);
    return sky;
}
