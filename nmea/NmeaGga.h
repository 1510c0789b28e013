#pragma once
// The GGA sentence: time, position and quality of a fix. Each value that is missing leaves its field
// empty; the caller checks the values' ranges.

#include <optional>
#include <string>

struct NmeaGgaFields {
    std::string talker = "GP";
    int minuteDecimals = 5;  // of latitude and longitude
    std::optional<double> utcSecondsOfDay;
    std::optional<double> latitudeDeg;   // north positive
    std::optional<double> longitudeDeg;  // east positive
    int quality = 0;  // 0 none, 1 autonomous, 2 differential, 4 RTK fixed, 5 RTK float
    std::optional<int> satellites;
    std::optional<double> hdop;
    std::optional<double> altitudeM;  // above the geoid
    std::optional<double> geoidSeparationM;
};

// The whole sentence with its checksum and CR LF; the correction's age and station are left empty.
std::string NmeaGgaSentence(const NmeaGgaFields& fields);
