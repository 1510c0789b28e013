#include "nmea/NmeaGga.h"

#include <cstdio>

#include "nmea/NmeaText.h"

std::string NmeaGgaSentence(const NmeaGgaFields& f) {
    std::string body = "$" + f.talker + "GGA,";
    if (f.utcSecondsOfDay) body += NmeaTimeOfDay(*f.utcSecondsOfDay);
    body += ",";
    if (f.latitudeDeg && f.longitudeDeg) {
        body += NmeaDegreesMinutes(*f.latitudeDeg, 2, f.minuteDecimals) + (*f.latitudeDeg < 0 ? ",S," : ",N,") +
                NmeaDegreesMinutes(*f.longitudeDeg, 3, f.minuteDecimals) + (*f.longitudeDeg < 0 ? ",W," : ",E,");
    } else {
        body += ",,,,";
    }
    body += std::to_string(f.quality) + ",";
    if (f.satellites) {
        char count[8];
        std::snprintf(count, sizeof count, "%02d", *f.satellites);
        body += count;
    }
    // Decimetres, as the standard's own examples give them, which keeps the longest sentence within
    // the limit.
    body += "," + NmeaDecimal(f.hdop, 1) + "," + NmeaDecimal(f.altitudeM, 1) + ",M," +
            NmeaDecimal(f.geoidSeparationM, 1) + ",M,,";
    return NmeaSealed(body);
}
