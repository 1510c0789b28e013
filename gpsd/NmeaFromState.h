#pragma once
// NMEA 0183 sentences made from the receiver state, each with its checksum and CR LF and within 82
// characters. A value the state lacks leaves its field empty. Latitude and longitude are written
// ddmm.mmmmm and dddmm.mmmmm, time and date are the fix's UTC.

#include <string>

#include "model/ReceiverState.h"

// GGA: time, position, quality, satellites used, HDOP, altitude above the geoid, geoid separation.
std::string NmeaGgaFromState(const ReceiverState& state);
// RMC: time, status, position, speed in knots, course, date and the mode indicator.
std::string NmeaRmcFromState(const ReceiverState& state);
// GSA: one per system the fix used (NMEA 4.10, with its system id, talker "GN" for several
// systems), 12 satellites a sentence; one with none listed when the state names none used.
std::string NmeaGsaFromState(const ReceiverState& state);
// GSV: per talker, 4 satellites a sentence with the count of sentences, each one's number and the
// satellites in view; none for a talker without satellites.
std::string NmeaGsvFromState(const ReceiverState& state);
