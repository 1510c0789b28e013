/*
 * Builds the frames of the wandering fix. Frame derives every value from the frame index alone, so
 * index n gives the same values in every run. PayloadSource wraps Frame with a counter that starts
 * at 0 and moves on by one per call, and turns each frame's values into a payload with
 * PvtCompactPayload.
 */
#include "tests/sim/SimMovingFix.h"

#include <cmath>
#include <functional>

namespace {

constexpr double kUnitsPerDegree = 3600.0 * 2048.0;  // 1/2048 arc-second
constexpr double kMetresPerDegreeLatitude = 111320.0;

// A repeatable wander in -1 .. 1 from the frame's index.
double Wander(uint32_t index, uint32_t salt) {
    // Multiplication binds tighter than ^, so the scaled index is XORed with the scaled salt.
    // Unsigned products wrap rather than overflow, and the salt gives each field its own sequence
    // for one index.
    const uint32_t mixed = (index + 1) * 2654435761u ^ salt * 40503u;
    // The remainder 0 .. 2000 maps to -1.0 .. 1.0 in steps of 0.001: 1500 gives 0.5 and 0 gives
    // -1.0.
    return double(mixed % 2001u) / 1000.0 - 1.0;
}

// Rounds, then keeps the low 24 bits of the two's-complement value, so -20.48 rounds to -20 and
// becomes 0xFFFFEC.
uint32_t Signed24(double value) { return uint32_t(int32_t(std::lround(value))) & 0xFFFFFFu; }

}  // namespace

PvtCompactValues SimMovingFix::Frame(uint32_t index) {
    const double northMetres = 0.6 * Wander(index, 1);
    const double eastMetres = 0.6 * Wander(index, 2);
    const double latitude = kLatitude + northMetres / kMetresPerDegreeLatitude;
    // A degree of longitude shrinks with the cosine of the latitude, so the east offset is divided
    // by the metres per degree at kLatitude, which is first converted to radians for std::cos.
    const double longitude =
        kLongitude + eastMetres / (kMetresPerDegreeLatitude * std::cos(kLatitude * 0.017453292519943295));
    PvtCompactValues v;
    v.navSts = 0x0F;  // valid, solid-earth correction applied, 3D, dual frequency; WGS 84
    // One degree is 3600 * 2048 = 7372800 units.
    v.latitude = int32_t(std::lround(latitude * kUnitsPerDegree));
    v.longitude = int32_t(std::lround(longitude * kUnitsPerDegree));
    // In millimetres: 560 m plus or minus up to 0.3 m.
    v.htMm = 560000 + int32_t(std::lround(300 * Wander(index, 3)));
    // Scaled by 1024 into 24 bits: 49.5 becomes 50688.
    v.geoidSeparation = Signed24(49.5 * 1024);
    v.latDev = 420;
    v.lonDev = 380;
    v.htDev = 910;
    v.nDop = 9;
    v.eDop = 8;
    v.uDop = 14;
    v.nVel = Signed24(0.02 * 1024 * Wander(index, 4));
    v.eVel = Signed24(0.02 * 1024 * Wander(index, 5));
    v.uVel = Signed24(0.01 * 1024 * Wander(index, 6));
    v.numSatsTracked = 14;
    v.packedNavMode = kPackedNavMode;
    v.corrAge = 35;
    v.fom = 12;
    v.navStatus = 1;
    v.nSetCorr = 41;
    v.eSetCorr = -17;
    v.uSetCorr = 96;
    v.maskFlags = 0x03;
    v.masks[0] = 0x0015A2C3;
    v.masks[1] = 0x0015A2C3;
    v.masks[2] = 0x000003F0;
    v.masks[3] = 0x000003F0;
    v.navSts2 = 0x01;  // Doppler used, rapid recovery inactive
    return v;
}

std::function<std::string()> SimMovingFix::PayloadSource() {
    // The counter is captured through a shared pointer, so copies of one returned function share a
    // count, while each call of PayloadSource starts a fresh count at 0.
    auto next = std::make_shared<uint32_t>(0);
    return [next] { return PvtCompactPayload(Frame((*next)++)); };
}
