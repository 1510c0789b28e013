#pragma once
// The reference station's messages: 1006 (antenna reference point and height), 1033 (antenna and
// receiver descriptors) and 1230 (GLONASS code-phase biases). Payloads, without frame.

#include <string>

#include "message/Wgs84.h"

struct StationDescriptors {
    std::string antennaDescriptor;  // IGS antenna name, at most 31 characters each
    int antennaSetupId = 0;
    std::string antennaSerial;
    std::string receiverType;
    std::string receiverFirmware;
    std::string receiverSerial;
};

class StationMessages {
  public:
    // The largest antenna height 1006 carries (16 bits of 0.1 mm).
    static constexpr double kMaxAntennaHeightM = 6.5535;

    // GPS, GLONASS and Galileo flagged; a physical reference station with one oscillator.
    static std::string Position1006(int stationId, const EcefPoint& antennaReferencePoint,
                                    double antennaHeightM);
    static std::string Descriptors1033(int stationId, const StationDescriptors& descriptors);
    // With no bias known: "not aligned" and no bias fields.
    static std::string GlonassBiases1230(int stationId);
};
