#include "ntrip/GgaSentence.h"

#include <cmath>

#include "nmea/NmeaGga.h"
#include "nmea/NmeaText.h"

namespace {

bool InRange(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

}  // namespace

std::string GgaSentence::Checksum(const std::string& body) { return NmeaChecksum(body); }

std::optional<std::string> GgaSentence::Build(const NtripRoverFix& fix, double utcSecondsOfDay) {
    const GeodeticPosition& p = fix.position;
    const double seconds = fix.utcSecondsOfDay.value_or(utcSecondsOfDay);
    if (!InRange(p.latitudeDeg, -90, 90) || !InRange(p.longitudeDeg, -180, 180) ||
        !InRange(p.heightM, -1000, 20000) || !InRange(fix.geoidSeparationM, -200, 200) ||
        !InRange(fix.hdop, 0, 99.9) || !InRange(seconds, 0, 86400) || fix.quality < 0 || fix.quality > 8 ||
        fix.satellites < 0 || fix.satellites > 99)
        return std::nullopt;

    NmeaGgaFields fields;
    // GP rather than GN: casters and network servers written before multi-GNSS talkers existed
    // parse $GPGGA, and every caster that reads $GNGGA reads $GPGGA too.
    fields.talker = "GP";
    fields.minuteDecimals = 6;
    fields.utcSecondsOfDay = seconds;
    fields.latitudeDeg = p.latitudeDeg;
    fields.longitudeDeg = p.longitudeDeg;
    fields.quality = fix.quality;
    fields.satellites = fix.satellites;
    fields.hdop = fix.hdop;
    // GGA gives the altitude above the geoid and the geoid's separation from the ellipsoid.
    fields.altitudeM = p.heightM - fix.geoidSeparationM;
    fields.geoidSeparationM = fix.geoidSeparationM;
    return NmeaGgaSentence(fields);
}
