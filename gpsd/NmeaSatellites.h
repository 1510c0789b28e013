#pragma once
// Satellites as NMEA 0183 numbers them: the system id of NMEA 4.10 (1 GPS with SBAS, 2 GLONASS,
// 3 Galileo, 4 BeiDou, 5 QZSS), its talker, and the satellite's number within it (GPS 1-32,
// SBAS 33-64, GLONASS 65-96, Galileo 1-36, BeiDou 1-63, QZSS 1-10).

#include <map>
#include <optional>
#include <set>
#include <string>

#include "model/ReceiverState.h"

struct NmeaSatelliteId {
    int systemId = 0;
    int number = 0;
};

// None for a system or number NMEA has no id for.
std::optional<NmeaSatelliteId> NmeaSatelliteIdOf(GnssSystem system, int prn);
// "GP", "GL", "GA", "GB", "GQ".
std::string NmeaTalkerOf(int systemId);
// The satellites the fix used, by system id: those the sky marks used and those the fix's masks name.
std::map<int, std::set<int>> NmeaUsedSatellites(const ReceiverState& state);
// The talker of a sentence about the whole fix: the one system's, "GN" for several, "GP" when the
// state does not say.
std::string NmeaFixTalker(const std::map<int, std::set<int>>& used);
