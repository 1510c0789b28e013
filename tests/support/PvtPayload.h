#pragma once
// Payloads of the position messages ("[PVT1B]", "[PVT2B]") field by field in wire order: the full
// form and the compact forms.

#include <cstdint>
#include <string>

struct PvtFullValues {
    uint8_t navStatus = 1;
    uint8_t datumIdNum = 0;
    double lat = 0, lon = 0;
    float ht = 0, geoidSeparation = 0, latDev = 0, lonDev = 0, htDev = 0;
    float nDop = 0, eDop = 0, uDop = 0, nVel = 0, eVel = 0, uVel = 0;
    uint8_t gpsNumUsedPos = 0;
    uint32_t gpsSatsUsedPos = 0;
    uint8_t gpsNumUsedVel = 0;
    uint32_t gpsSatsUsedVel = 0;
    uint8_t numSatsTracked = 0, navMode = 0, dgpsCorrSource = 0;
    uint16_t corrAge = 0, baseSiteId = 0;
    float nSetCorr = 0, eSetCorr = 0, uSetCorr = 0;
};

std::string PvtFullPayload(const PvtFullValues& v);

// A full-form record with a valid solution and every field set, at 51.477928123456789 N
// 0.001545987654321 W, 45.25 m.
PvtFullValues SamplePvtFullValues();

// Compact fields as their raw bits; the masks follow for the groups flagged in maskFlags.
struct PvtCompactValues {
    uint8_t navSts = 0;
    int32_t latitude = 0, longitude = 0;
    uint8_t extension = 0;
    int32_t htMm = 0;
    uint32_t geoidSeparation = 0;  // 24 bits, 1/1024 m
    uint16_t latDev = 0, lonDev = 0, htDev = 0;
    uint8_t nDop = 0, eDop = 0, uDop = 0;
    uint32_t nVel = 0, eVel = 0, uVel = 0;  // 24 bits each, 1/1024 m/s
    uint8_t numSatsTracked = 0, packedNavMode = 0;
    uint16_t corrAge = 0, baseSiteId = 0;
    uint8_t fom = 0, navStatus = 0;
    int16_t nSetCorr = 0, eSetCorr = 0, uSetCorr = 0;
    uint8_t maskFlags = 0;
    uint32_t masks[6] = {};  // GPS, GLONASS, SBAS; position then velocity
    int navSts2 = -1;        // appended when not negative (form 2)
};

std::string PvtCompactPayload(const PvtCompactValues& v);
