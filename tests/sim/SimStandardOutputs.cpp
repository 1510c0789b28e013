#include "tests/sim/SimStandardOutputs.h"

#include "tests/sim/SimOutputCatalog.h"
#include "tests/support/GpsAlmanacPayload.h"
#include "tests/support/GpsSubframeEncoder.h"
#include "tests/support/PvtPayload.h"

PvtFullValues SimRestingFix() {
    PvtFullValues v;
    v.navStatus = 1;
    v.lat = 46.9480;
    v.lon = 7.4474;
    v.ht = 560.0f;
    v.geoidSeparation = 49.5f;
    v.latDev = 1.2f;
    v.lonDev = 1.1f;
    v.htDev = 2.3f;
    v.nDop = 0.9f;
    v.eDop = 0.8f;
    v.uDop = 1.4f;
    v.gpsNumUsedPos = 8;
    v.gpsSatsUsedPos = 0x0015A2C3;
    v.gpsNumUsedVel = 8;
    v.gpsSatsUsedVel = 0x0015A2C3;
    v.numSatsTracked = 11;
    v.navMode = 1;
    return v;
}

namespace {

// The GPS almanac with type byte 0: every satellite's page empty, the UTC page with the leap
// seconds since 2017.
std::string GpsAlmanacWithLeapSeconds() {
    GpsAlmanacBody body;
    body.pages[kGpsAlmanacIonoUtcPage][9 - 3] = uint32_t(kSimLeapSeconds) << 16;
    return std::string(1, '\0') + GpsAlmanacPayload(body);
}

}  // namespace

void AddStandardOutputs(SimOutputCatalog& catalog) {
    catalog.AddFrame("PVT1B", 0, [] { return PvtFullPayload(SimRestingFix()); });
    catalog.AddFrame("ALM1B", 0, GpsAlmanacWithLeapSeconds);
    // The ephemeris of the one satellite it holds: PRN 1's broadcast of the test data.
    catalog.AddFrame("EPHEM1B", 1, [] { return GpsLayoutEphemerisPayload(0, 1, kBroadcastPrn1Of20050402); });
    for (const char* text : {"OK", "??", "BATSTAT", "RADIOSTAT"}) catalog.AddText(text);
}
