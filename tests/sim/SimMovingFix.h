#pragma once
// A "[PVT1B]" stream in the compact form with NavSts2 (form 2): a 3D dual-frequency fix near Bern
// that wanders by up to a metre about its mean, the same sequence every run, using the correction
// service, with GPS and GLONASS masks and solid-earth-tide corrections applied.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/PvtPayload.h"

class SimMovingFix {
  public:
    static constexpr uint8_t kForm = 2;
    static constexpr double kLatitude = 46.9480;
    static constexpr double kLongitude = 7.4474;
    static constexpr uint8_t kPackedNavMode = 0x12;  // corrected by the correction service

    // The values of the index-th frame.
    static PvtCompactValues Frame(uint32_t index);
    // The payload of each call's next frame; each source keeps its own count.
    static std::function<std::string()> PayloadSource();
};
