#pragma once
// Where the GPS satellites of an observation file stand in the sky of the file's approximate
// position, from the navigation file's ephemerides; and what a receiver there would make of them:
// a C/N0 that rises with elevation and the DOPs of the satellites a fix uses.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "message/BroadcastOrbit.h"
#include "message/GpsSubframes.h"
#include "tests/support/rinex/RinexTextReader.h"

class FixtureSkyGeometry {
  public:
    // obs and nav are read here and not kept.
    FixtureSkyGeometry(const RinexTextObsFile& obs, const RinexTextNavFile& nav);

    // The GPS satellite's look angles at the epoch's own time, from its record whose toe lies
    // nearest; none without the file's position or an ephemeris that reaches the time.
    std::optional<LookAngles> Look(int prn, const RinexTextEpoch& epoch) const;

  private:
    std::optional<EcefPoint> receiver_;
    std::map<int, std::vector<GpsEphemerisRecord>> records_;
};

// dB-Hz a receiver reads from a satellite at that elevation: on L1 (frequency 0) about 32 at 5°
// up to about 50 at the zenith, 4 less on L2, with a small steady offset of each satellite's own
// (its antenna and power), clamped to 20-55.
int FixtureCn0ForElevation(int prn, uint8_t frequency, double elevationDeg);

struct FixtureDops {
    double north = 0, east = 0, up = 0;
};

// The least-squares DOPs (position and clock) of satellites in these directions; none for fewer
// than four or a geometry that fixes nothing.
std::optional<FixtureDops> FixtureDopsOf(const std::vector<LookAngles>& satellites);
