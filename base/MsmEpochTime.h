#pragma once
// The epoch time field of a multiple signal message in its system's own time.

#include <cstdint>
#include <optional>

#include "message/GnssSystem.h"
#include "message/GpsTime.h"

class MsmEpochTime {
  public:
    // The 30-bit field: milliseconds of the week (GPS, Galileo, QZSS; BeiDou time is GPS time less
    // 14 s), for GLONASS the day of week (0 Sunday) in the top 3 bits and the milliseconds of the
    // Moscow day (UTC + 3 h) below, which needs the leap seconds; empty without them.
    static std::optional<uint32_t> Field(GnssSystem system, const GpsTime& time,
                                         std::optional<int> leapSeconds);
};
