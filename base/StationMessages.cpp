#include "base/StationMessages.h"

#include <cmath>

#include "base/RtcmBitWriter.h"

namespace {

constexpr double kPositionScale = 0.0001;  // m
constexpr int kCoordinateBits = 38;

}  // namespace

std::string StationMessages::Position1006(int stationId, const EcefPoint& point, double antennaHeightM) {
    RtcmBitWriter out;
    out.Unsigned(12, 1006);
    out.Unsigned(12, uint64_t(stationId));
    out.Unsigned(6, 0);  // ITRF realisation year: not given
    out.Unsigned(1, 1);  // GPS
    out.Unsigned(1, 1);  // GLONASS
    out.Unsigned(1, 1);  // Galileo
    out.Unsigned(1, 0);  // a real station, not a computed one
    out.Signed(kCoordinateBits, std::llround(point.x / kPositionScale));
    out.Unsigned(1, 1);  // one oscillator for all signals
    out.Unsigned(1, 0);  // reserved
    out.Signed(kCoordinateBits, std::llround(point.y / kPositionScale));
    out.Unsigned(2, 0);  // quarter-cycle indicator: correction status not specified
    out.Signed(kCoordinateBits, std::llround(point.z / kPositionScale));
    const double height = antennaHeightM < 0.0                  ? 0.0
                          : antennaHeightM > kMaxAntennaHeightM ? kMaxAntennaHeightM
                                                                : antennaHeightM;
    out.Unsigned(16, uint64_t(std::llround(height / kPositionScale)));
    return out.Bytes();
}

std::string StationMessages::Descriptors1033(int stationId, const StationDescriptors& descriptors) {
    RtcmBitWriter out;
    out.Unsigned(12, 1033);
    out.Unsigned(12, uint64_t(stationId));
    out.CountedText(descriptors.antennaDescriptor);
    out.Unsigned(8, uint64_t(descriptors.antennaSetupId & 0xFF));
    out.CountedText(descriptors.antennaSerial);
    out.CountedText(descriptors.receiverType);
    out.CountedText(descriptors.receiverFirmware);
    out.CountedText(descriptors.receiverSerial);
    return out.Bytes();
}

std::string StationMessages::GlonassBiases1230(int stationId) {
    RtcmBitWriter out;
    out.Unsigned(12, 1230);
    out.Unsigned(12, uint64_t(stationId));
    out.Unsigned(1, 0);  // code and phase not aligned
    out.Unsigned(3, 0);  // reserved
    out.Unsigned(4, 0);  // no bias follows
    return out.Bytes();
}
