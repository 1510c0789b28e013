#pragma once
// The reference station's antenna position from an RTCM 3 message 1005 or 1006.

#include <optional>
#include <string_view>

#include "message/Wgs84.h"

struct Rtcm3StationPosition {
    int messageNumber = 0;
    int stationId = 0;
    EcefPoint antennaReferencePoint;       // metres
    std::optional<double> antennaHeightM;  // 1006 only

    // payload: the frame's payload, without header and CRC. Empty when it is not a 1005 or 1006,
    // is cut short, or gives a point no station can be at.
    static std::optional<Rtcm3StationPosition> Decode(std::string_view payload);
    GeodeticPosition Geodetic() const { return Wgs84::ToGeodetic(antennaReferencePoint); }
};
