#pragma once

#include <optional>
#include <vector>

#include "message/GnssSystem.h"
#include "message/GpsTime.h"

// One receiver channel tracking a satellite's signal.
struct TrackingChannel {
    int channel = 0;
    int signalCode = 0;
    int trackingState = 0;  // the receiver's state code
    std::optional<double> cn0DbHz;
};

struct SkySatellite {
    GnssSystem system = GnssSystem::kUnknown;
    int prn = 0;  // GPS PRN, GLONASS slot, SBAS PRN
    std::optional<double> azimuthDeg;
    std::optional<double> elevationDeg;
    std::optional<double> cn0DbHz;  // the strongest channel's
    std::optional<bool> used;       // in the position solution, where the fix names it
    std::vector<TrackingChannel> channels;
};

// The satellites the receiver tracks, from its channel status.
struct ReceiverSky {
    std::optional<GpsTime> epoch;
    std::optional<int> visible;
    std::vector<SkySatellite> satellites;
};
