#include "tests/sim/SimTrackingOutputs.h"

#include "tests/sim/SimOutputCatalog.h"
#include "tests/support/ChnlStatusPayload.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PackedMeasPayload.h"

namespace {

constexpr uint8_t kGpsType = 0, kSbasType = 2, kGlonassType = 3;

// Channel number, code byte, state, C/N0 (quarter dB-Hz), costas byte, time-out, mode (allocation
// in the high, multipath in the low nibble).
ChnlStatusChannel Channel(uint8_t number, uint8_t code, uint8_t state, uint8_t cn0) {
    return {number, code, state, 2, cn0, 93, 0, 0x20};
}

// Three GPS satellites, two GLONASS slots and one SBAS satellite in a spread of tracking states.
ChnlStatusFullValues TrackedSky() {
    ChnlStatusFullValues v;
    v.satBitMask = 0x10000810;
    v.satellites = {
        {5,
         kGpsType,
         45,
         60,
         0,
         {Channel(1, 3, 24, 184), Channel(2, 0x80 | 13, 21, 160), Channel(3, 12, 3, 120)}},
        {12, kGpsType, 300, 25, 0, {Channel(4, 3, 5, 140), Channel(5, 5, 23, 150)}},
        {29, kGpsType, 170, 10, 0, {Channel(6, 3, 24, 130)}},
        {8, kGlonassType, 90, 45, 0, {Channel(7, 26, 24, 170), Channel(8, 27, 2, 110)}},
        {17, kGlonassType, 220, 70, 0, {Channel(9, 26, 21, 175)}},
        {133, kSbasType, 200, 30, 0, {Channel(10, 3, 24, 150)}},
    };
    return v;
}

PackedSignal Signal(uint16_t word, int16_t fineCm) {
    return {word, uint16_t(fineCm), PhaseDoppler(0x00180, 0x020)};
}

// The same satellites' measurements, packed with the extended signal word (form 2). GLONASS slots
// go out as number slot + 37.
std::string SkyMeasurements() {
    return PackedPayload({
        {5,
         215634,
         12,
         {Signal(ExtWord(0, 0, 46, 0, 1), 12), Signal(ExtWord(1, 1, 40, 0, 0, 1), 37),
          Signal(ExtWord(1, 0, 42), 41)}},
        {12, 231877, 500, {Signal(ExtWord(0, 0, 35), -23), Signal(ExtWord(2, 0, 44, 0, 0, 1), 52)}},
        {29, 243310, 20, {Signal(ExtWord(0, 0, 32), 5)}},
        {8 + 37, 199874, 100, {Signal(ExtWord(0, 0, 42, 0, 1), 8), Signal(ExtWord(1, 0, 39), 19)}},
        {17 + 37, 192540, 7, {Signal(ExtWord(0, 0, 43, 0, 0, 1), -3)}},
        {133, 379420, 1, {Signal(ExtWord(0, 0, 37), 30)}},
    });
}

// Two service satellites over the equator: id, longitude, look (elevation), mode.
std::string CorrectionSatellites() {
    PayloadBuilder p;
    p.U8(2);
    p.U16(400).F64(25.0).U8(35).U8(1);
    p.U16(600).F64(-15.5).U8(30).U8(1);
    return p.Build();
}

}  // namespace

void AddTrackingOutputs(SimOutputCatalog& catalog) {
    catalog.AddFrame("CHNLSTATUS1B", 0, [] { return ChnlStatusFullPayload(TrackedSky()); });
    catalog.AddFrame("MEAS1B", 2, SkyMeasurements);
    catalog.AddFrame("HRSATLIST1B", 0, CorrectionSatellites);
}
