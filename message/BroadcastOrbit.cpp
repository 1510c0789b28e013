#include "message/BroadcastOrbit.h"

#include <array>
#include <cmath>

#include "message/Units.h"

namespace {

// WGS 84 as the GPS user algorithm takes it.
constexpr double kGpsOrbitMu = 3.986005e14;                 // m^3/s^2
constexpr double kGpsOrbitEarthRotation = 7.2921151467e-5;  // rad/s

// PZ-90 as the GLONASS equations of motion take it.
constexpr double kGlonassMu = 3.9860044e14;
constexpr double kGlonassJ2 = 1.0826257e-3;
constexpr double kGlonassEarthRadius = 6378136.0;  // m
constexpr double kGlonassEarthRotation = 7.292115e-5;
constexpr double kGlonassStepS = 60.0;

constexpr double kMoscowAheadOfUtcS = 3 * 3600.0;

// Position (m) and velocity (m/s) in the Earth-fixed frame.
using OrbitState = std::array<double, 6>;

// The state's rate of change under the Earth's central field with J2, the frame's rotation and the
// lunisolar acceleration the ephemeris gives (held constant over its interval).
OrbitState GlonassRate(const OrbitState& s, const GlnEphemerisRecord& e) {
    const double r2 = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
    const double r3 = r2 * std::sqrt(r2);
    const double w2 = kGlonassEarthRotation * kGlonassEarthRotation;
    const double j2Term =
        1.5 * kGlonassJ2 * kGlonassMu * kGlonassEarthRadius * kGlonassEarthRadius / (r2 * r3);
    const double zTerm = 5.0 * s[2] * s[2] / r2;
    const double central = -kGlonassMu / r3 - j2Term * (1.0 - zTerm);
    return {s[3],
            s[4],
            s[5],
            (central + w2) * s[0] + 2.0 * kGlonassEarthRotation * s[4] + e.ax,
            (central + w2) * s[1] - 2.0 * kGlonassEarthRotation * s[3] + e.ay,
            (central - 2.0 * j2Term) * s[2] + e.az};
}

OrbitState Advance(const OrbitState& s, const OrbitState& rate, double h) {
    OrbitState out;
    for (size_t i = 0; i < s.size(); ++i) out[i] = s[i] + rate[i] * h;
    return out;
}

OrbitState RungeKuttaStep(const OrbitState& s, const GlnEphemerisRecord& e, double h) {
    const OrbitState k1 = GlonassRate(s, e);
    const OrbitState k2 = GlonassRate(Advance(s, k1, h / 2), e);
    const OrbitState k3 = GlonassRate(Advance(s, k2, h / 2), e);
    const OrbitState k4 = GlonassRate(Advance(s, k3, h), e);
    OrbitState out;
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = s[i] + h / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
    return out;
}

}  // namespace

std::optional<EcefPoint> BroadcastOrbit::GpsPosition(const GpsEphemerisRecord& ephemeris, double gpsSeconds) {
    GpsEphemerisRecord e = ephemeris;
    AlignWeekToToe(e);
    const double tk = gpsSeconds - (e.week * kSecondsPerWeek + e.toe);
    const double a = e.sqrtA * e.sqrtA;
    if (!std::isfinite(tk) || std::fabs(tk) > kGpsReachS || !(a > 0.0) || !(e.e >= 0.0 && e.e < 1.0))
        return std::nullopt;

    const double n = std::sqrt(kGpsOrbitMu / (a * a * a)) + e.deltaN;
    const double meanAnomaly = e.m0 + n * tk;
    // Kepler's equation by Newton's method; it converges in a few rounds for orbits this round.
    double eccentricAnomaly = meanAnomaly;
    for (int round = 0; round < 30; ++round) {
        const double step = (eccentricAnomaly - e.e * std::sin(eccentricAnomaly) - meanAnomaly) /
                            (1.0 - e.e * std::cos(eccentricAnomaly));
        eccentricAnomaly -= step;
        if (std::fabs(step) < 1e-14) break;
    }
    const double sinE = std::sin(eccentricAnomaly);
    const double cosE = std::cos(eccentricAnomaly);
    const double trueAnomaly = std::atan2(std::sqrt(1.0 - e.e * e.e) * sinE, cosE - e.e);
    const double phi = trueAnomaly + e.omega;
    const double sin2 = std::sin(2.0 * phi);
    const double cos2 = std::cos(2.0 * phi);
    const double u = phi + e.cus * sin2 + e.cuc * cos2;
    const double r = a * (1.0 - e.e * cosE) + e.crs * sin2 + e.crc * cos2;
    const double i = e.i0 + e.idot * tk + e.cis * sin2 + e.cic * cos2;
    const double x = r * std::cos(u);
    const double y = r * std::sin(u);
    const double node =
        e.omega0 + (e.omegaDot - kGpsOrbitEarthRotation) * tk - kGpsOrbitEarthRotation * e.toe;
    const double cosI = std::cos(i);
    return EcefPoint{x * std::cos(node) - y * cosI * std::sin(node),
                     x * std::sin(node) + y * cosI * std::cos(node), y * std::sin(i)};
}

double BroadcastOrbit::GlonassReferenceTime(const GlnEphemerisRecord& ephemeris, int leapSeconds) {
    const double gpsTimeOfDay = ephemeris.tb - kMoscowAheadOfUtcS + leapSeconds;
    const double frameTime = ephemeris.week * kSecondsPerWeek + ephemeris.tow;
    return gpsTimeOfDay + std::round((frameTime - gpsTimeOfDay) / kSecondsPerDay) * kSecondsPerDay;
}

std::optional<EcefPoint> BroadcastOrbit::GlonassPosition(const GlnEphemerisRecord& ephemeris,
                                                         double referenceGpsSeconds, double gpsSeconds) {
    double remaining = gpsSeconds - referenceGpsSeconds;
    if (!std::isfinite(remaining) || std::fabs(remaining) > kGlonassReachS) return std::nullopt;
    OrbitState state{ephemeris.px, ephemeris.py, ephemeris.pz, ephemeris.vx, ephemeris.vy, ephemeris.vz};
    const double r = std::sqrt(state[0] * state[0] + state[1] * state[1] + state[2] * state[2]);
    if (!(r > kGlonassEarthRadius)) return std::nullopt;
    while (std::fabs(remaining) > 1e-9) {
        const double step = std::copysign(std::fmin(std::fabs(remaining), kGlonassStepS), remaining);
        state = RungeKuttaStep(state, ephemeris, step);
        remaining -= step;
    }
    return EcefPoint{state[0], state[1], state[2]};
}

LookAngles BroadcastOrbit::LookAnglesOf(const EcefPoint& receiver, const EcefPoint& satellite) {
    const GeodeticPosition place = Wgs84::ToGeodetic(receiver);
    const EcefPoint enu = Wgs84::EcefToEnu(
        EcefPoint{satellite.x - receiver.x, satellite.y - receiver.y, satellite.z - receiver.z},
        place.latitudeDeg, place.longitudeDeg);
    const double horizontal = std::hypot(enu.x, enu.y);
    LookAngles angles;
    angles.elevationDeg = std::atan2(enu.z, horizontal) * kDegreesPerRadian;
    angles.azimuthDeg = horizontal > 0.0 ? std::atan2(enu.x, enu.y) * kDegreesPerRadian : 0.0;
    if (angles.azimuthDeg < 0.0) angles.azimuthDeg += 360.0;
    return angles;
}
