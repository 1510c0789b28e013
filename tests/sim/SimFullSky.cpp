#include "tests/sim/SimFullSky.h"

#include <vector>

#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/support/ChnlStatusPayload.h"
#include "tests/support/PackedMeasPayload.h"

namespace {

constexpr uint8_t kGps = 0, kGlonass = 3;
// Channel codes: GPS C/A on L1, L2C on L2, GLONASS C/A on G1 and G2.
constexpr uint8_t kGpsL1Code = 3, kGpsL2Code = 5, kGlonassG1Code = 26, kGlonassG2Code = 27;
constexpr uint8_t kLocked = 24;
// GLONASS slots go out in "[MEAS1B]" as slot + 37.
constexpr uint8_t kGlonassMeasOffset = 37;

struct SkySatellite {
    uint8_t prn;  // GPS PRN or GLONASS slot
    uint8_t type;
    uint16_t azimuth;
    uint8_t elevation;
    uint8_t cn0;  // dB-Hz on L1; L2 a few dB lower
};

constexpr SkySatellite kSky[] = {
    {2, kGps, 40, 72, 48},       {5, kGps, 95, 55, 47},       {6, kGps, 130, 38, 45},
    {9, kGps, 165, 21, 41},      {12, kGps, 200, 64, 49},     {13, kGps, 230, 12, 37},
    {15, kGps, 260, 47, 46},     {17, kGps, 290, 30, 43},     {19, kGps, 320, 8, 35},
    {24, kGps, 350, 58, 48},     {25, kGps, 15, 25, 42},      {29, kGps, 185, 80, 50},
    {1, kGlonass, 60, 44, 45},   {2, kGlonass, 110, 27, 42},  {3, kGlonass, 150, 66, 47},
    {8, kGlonass, 210, 18, 39},  {9, kGlonass, 245, 52, 46},  {17, kGlonass, 275, 35, 44},
    {18, kGlonass, 305, 10, 36}, {24, kGlonass, 340, 61, 47},
};

std::string FullSkyChannels() {
    ChnlStatusFullValues v;
    uint8_t channel = 1;
    for (const SkySatellite& s : kSky) {
        if (s.type == kGps) v.satBitMask |= 1u << (s.prn - 1);
        const bool gps = s.type == kGps;
        const uint8_t l1 = channel++, l2 = channel++;
        v.satellites.push_back(
            {s.prn,
             s.type,
             s.azimuth,
             s.elevation,
             0,
             {{l1, gps ? kGpsL1Code : kGlonassG1Code, kLocked, 2, uint8_t(s.cn0 * 4), 93, 0, 0x20},
              {l2, gps ? kGpsL2Code : kGlonassG2Code, kLocked, 2, uint8_t((s.cn0 - 4) * 4), 93, 0, 0x20}}});
    }
    return ChnlStatusFullPayload(v);
}

std::string FullSkyMeasurements() {
    std::vector<PackedSatellite> satellites;
    for (const SkySatellite& s : kSky) {
        const uint8_t number = s.type == kGps ? s.prn : uint8_t(s.prn + kGlonassMeasOffset);
        // Lower satellites are farther away.
        const uint32_t coarseRange = 200000u + uint32_t(90 - s.elevation) * 800u;
        const uint32_t phaseDoppler = PhaseDoppler(0x00180, 0x020);
        satellites.push_back({number,
                              coarseRange,
                              uint32_t(s.azimuth % 200),
                              {{ExtWord(0, 0, s.cn0), uint16_t(s.prn * 3), phaseDoppler},
                               {ExtWord(1, 0, s.cn0 - 4u), uint16_t(s.prn * 5), phaseDoppler}}});
    }
    return PackedPayload(satellites);
}

}  // namespace

void UseFullSky(SimulatedReceiverProtocol& protocol) {
    protocol.AddOutput("CHNLSTATUS1B", 0, FullSkyChannels);
    protocol.AddOutput("MEAS1B", 2, FullSkyMeasurements);
}
