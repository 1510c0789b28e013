#pragma once
// Broadcast ephemerides as RTCM 3 messages, from the receiver state's: 1019 (GPS), 1020
// (GLONASS) and 1044 (QZSS, which the receiver gives in the GPS layout). Payloads, without frame. Each term
// is rounded to its field's scale; the receiver's terms come from the same broadcast fields, so they fit.

#include <optional>
#include <string>

#include "message/CZephEPHEM1B.h"
#include "message/GnssSystem.h"
#include "model/ReceiverEphemerides.h"

class EphemerisMessages {
  public:
    // record.week: the week of toe. Empty for a PRN outside 1-63.
    static std::optional<std::string> Gps1019(int prn, const GpsEphemerisRecord& record);
    // prn: 193-202, or the satellite's number 1-10; empty for any other. record.week as for 1019.
    static std::optional<std::string> Qzss1044(int prn, const GpsEphemerisRecord& record);
    // channel: the slot's frequency channel (-7 ... +13); empty for a slot outside 1-24 or another channel.
    static std::optional<std::string> Glonass1020(int slot, int channel, const GlnEphemerisRecord& record);
    // 1020 from the receiver state's GLONASS ephemeris, with the channel table's channel of the
    // slot, the one the multiple signal messages use (the almanac's broadcast), or the ephemeris's
    // own where the table has none.
    static std::optional<std::string> FromGlonass(int slot, const GlnEphemerisRecord& record,
                                                  int tableChannel);
    // 1019 (GPS) or 1044 (QZSS) from the receiver state's ephemeris, in the week of toe found from
    // the time it was sent; empty for another system.
    static std::optional<std::string> FromGpsLayout(GnssSystem system, int prn,
                                                    const GpsLayoutEphemeris& ephemeris);
};
