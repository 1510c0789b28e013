#pragma once

#include <map>

#include "message/CZephEPHEM1B.h"
#include "message/GpsSubframes.h"
#include "message/GpsTime.h"

// A GPS or QZSS broadcast ephemeris (QZSS sends the GPS layout).
struct GpsLayoutEphemeris {
    // The terms as broadcast: week is the broadcast 10-bit week resolved against the frame's week
    // (the transmission week: AlignWeekToToe gives the week of toe); transmissionTime is the
    // frame's time of week, s.
    GpsEphemerisRecord orbit;
    GpsTime frameTime;
};

// The latest ephemeris of each satellite, by system, from the receiver's "[EPHEM1B]" frames. A
// frame replaces its satellite's entry only when its terms are finite and in range. Galileo and
// BeiDou bodies carry no layout the program decodes: they are not kept.
struct ReceiverEphemerides {
    std::map<int, GpsLayoutEphemeris> gps;      // by PRN 1-63
    std::map<int, GpsLayoutEphemeris> qzss;     // by the frame's number: PRN 193-202, or 1-10
    std::map<int, GlnEphemerisRecord> glonass;  // by slot 1-24; H: the frequency channel broadcast
};
