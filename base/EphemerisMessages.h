#pragma once
// Broadcast ephemerides as RTCM 3 messages, from the receiver's decoded ones: 1019 (GPS), 1020
// (GLONASS) and 1044 (QZSS, which the receiver gives in the GPS layout). Payloads, without frame. Each term
// is rounded to its field's scale; the receiver's terms come from the same broadcast fields, so they fit.

#include <optional>
#include <string>

#include "message/CZephEPHEM1B.h"

class EphemerisMessages {
  public:
    // record.week: the week of toe. Empty for a PRN outside 1-63.
    static std::optional<std::string> Gps1019(int prn, const GpsEphemerisRecord& record);
    // prn: 193-202, or the satellite's number 1-10; empty for any other. record.week as for 1019.
    static std::optional<std::string> Qzss1044(int prn, const GpsEphemerisRecord& record);
    // channel: the slot's frequency channel (-7 ... +13); empty for a slot outside 1-24 or another channel.
    static std::optional<std::string> Glonass1020(int slot, int channel, const GlnEphemerisRecord& record);
    // One of the three from an "[EPHEM1B]"; GLONASS with the channel table's channel of the slot,
    // the one the multiple signal messages use (the almanac's broadcast), or the ephemeris frame's
    // own where the table has none. GPS and QZSS in the week of toe, found from the frame's time
    // (the time it was sent). Empty for anything else.
    static std::optional<std::string> FromEphemeris(const CZephEPHEM1B& message, int tableChannel);
};
