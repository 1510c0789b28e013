#pragma once
// The rover's position as a GGA sentence reports it to a caster: from the receiver's latest
// solution, or typed by the user.

#include <optional>

#include "message/Wgs84.h"

struct NtripRoverFix {
    GeodeticPosition position;
    // UTC of the fix in seconds of the day; empty: the GGA takes the time it is sent.
    std::optional<double> utcSecondsOfDay;
    int quality = 1;  // GGA fix quality: 1 autonomous, 2 differential, 4 RTK fixed, 5 RTK float
    int satellites = 0;
    double hdop = 1.0;
    double geoidSeparationM = 0;
};

// Where the session reads the rover's position; the program reads the receiver model's latest
// solution, a test a value it sets.
class NtripPositionSource {
  public:
    virtual ~NtripPositionSource() = default;
    // Empty while the receiver has no valid solution yet.
    virtual std::optional<NtripRoverFix> LatestFix() const = 0;
};
