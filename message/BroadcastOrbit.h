#pragma once
// Satellite positions from broadcast ephemerides, and where a satellite stands in a receiver's sky.
// Times are GPS seconds since the start of week 0. The signal's travel time is not taken into
// account: for a direction in the sky it moves the satellite by well under a thousandth of a degree.

#include <optional>

#include "message/CZephEPHEM1B.h"
#include "message/GpsSubframes.h"
#include "message/Wgs84.h"

struct LookAngles {
    double azimuthDeg = 0;    // 0 up to 360, clockwise from north
    double elevationDeg = 0;  // -90 to 90
};

class BroadcastOrbit {
  public:
    // How far from its reference time an ephemeris is still used: a GPS one is fit for 4 h around
    // toe; a GLONASS one is sent for 30 min around tb, and its integration drifts tens of metres
    // an hour beyond that.
    static constexpr double kGpsReachS = 4 * 3600.0;
    static constexpr double kGlonassReachS = 2 * 3600.0;

    // From a GPS or QZSS LNAV ephemeris whose week is its transmission week; none beyond its
    // reach or when the orbit is not one.
    static std::optional<EcefPoint> GpsPosition(const GpsEphemerisRecord& ephemeris, double gpsSeconds);

    // The GPS time of a GLONASS ephemeris's tb (Moscow time of day) on the day nearest its frame's
    // time, with GPS time ahead of UTC by leapSeconds.
    static double GlonassReferenceTime(const GlnEphemerisRecord& ephemeris, int leapSeconds);
    // From a GLONASS ephemeris whose tb falls at referenceGpsSeconds: its state integrated to the
    // time in steps of a minute at most; none beyond its reach.
    static std::optional<EcefPoint> GlonassPosition(const GlnEphemerisRecord& ephemeris,
                                                    double referenceGpsSeconds, double gpsSeconds);

    static LookAngles LookAnglesOf(const EcefPoint& receiver, const EcefPoint& satellite);
};
