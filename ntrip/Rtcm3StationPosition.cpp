#include "ntrip/Rtcm3StationPosition.h"

#include <cmath>

#include "message/Rtcm3BitReader.h"

namespace {

constexpr double kEcefUnitM = 0.0001;
// A station sits on the Earth's surface or near it: between 6,300 and 6,450 km from its centre.
constexpr double kMinRadiusM = 6'300'000;
constexpr double kMaxRadiusM = 6'450'000;

}  // namespace

std::optional<Rtcm3StationPosition> Rtcm3StationPosition::Decode(std::string_view payload) {
    Rtcm3BitReader reader(payload);
    Rtcm3StationPosition out;
    const auto number = reader.Unsigned(12);
    if (!number || (*number != 1005 && *number != 1006)) return std::nullopt;
    out.messageNumber = static_cast<int>(*number);
    const auto station = reader.Unsigned(12);
    // Realisation year (6), GPS, GLONASS, Galileo and reference-station indicators (1 each).
    const auto flags = reader.Unsigned(10);
    const auto x = reader.Signed(38);
    // Single-receiver oscillator indicator and a reserved bit.
    const auto flags2 = reader.Unsigned(2);
    const auto y = reader.Signed(38);
    const auto quarterCycle = reader.Unsigned(2);
    const auto z = reader.Signed(38);
    if (!station || !flags || !x || !flags2 || !y || !quarterCycle || !z) return std::nullopt;
    if (out.messageNumber == 1006) {
        const auto height = reader.Unsigned(16);
        if (!height) return std::nullopt;
        out.antennaHeightM = static_cast<double>(*height) * kEcefUnitM;
    }
    out.stationId = static_cast<int>(*station);
    out.antennaReferencePoint =
        EcefPoint{static_cast<double>(*x) * kEcefUnitM, static_cast<double>(*y) * kEcefUnitM,
                  static_cast<double>(*z) * kEcefUnitM};
    const double radius = Wgs84::DistanceM(out.antennaReferencePoint, EcefPoint{});
    if (radius < kMinRadiusM || radius > kMaxRadiusM) return std::nullopt;
    return out;
}
