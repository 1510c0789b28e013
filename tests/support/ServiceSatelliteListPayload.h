#pragma once
// The payload of a correction-service satellite list ("[HRSATLIST1B]"): a count, then each
// satellite's id, longitude, look and mode; and the message decoded from a frame of it.

#include <cstdint>
#include <string>
#include <vector>

#include "message/CZephHRSATLIST1B.h"
#include "tests/support/FrameWriter.h"

struct ListedServiceSatellite {
    uint16_t id;
    double longitude;
    uint8_t look;
    uint8_t mode = 1;
};

std::string ServiceSatelliteListPayload(const std::vector<ListedServiceSatellite>& satellites);

// Throws when the message refuses the frame.
CZephHRSATLIST1B DecodedServiceSatelliteList(const std::vector<ListedServiceSatellite>& satellites,
                                             const FrameHeader& header = {2300, 1000, 0, 7});
