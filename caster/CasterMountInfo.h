#pragma once
// What a mountpoint's STR record says of its base beyond what the caster measures (the messages,
// the systems they observe, the bit rate): the station and its position.

#include <optional>
#include <string>

#include "ntrip/NtripRoverFix.h"

struct CasterMountInfo {
    std::string name;          // the mountpoint, letters, digits, '-' and '_'
    std::string identifier;    // the place, free text without ';'
    int carrier = 2;           // 0 none, 1 L1, 2 L1 and L2
    std::string network = "Tessaview";
    std::string country;       // ISO 3166 three letters
    std::optional<GeodeticPosition> position;  // the base's, once set
    std::string generator = "Tessaview";
};
