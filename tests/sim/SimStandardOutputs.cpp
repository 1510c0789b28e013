#include "tests/sim/SimStandardOutputs.h"

#include "tests/sim/SimOutputCatalog.h"
#include "tests/support/ChnlStatusPayload.h"
#include "tests/support/GpsAlmanacPayload.h"
#include "tests/support/PvtPayload.h"

namespace {

// A fix near Bern, at rest, eight satellites.
PvtFullValues RestingFix() {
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

// Two satellites, one channel each: number, code, state, loop bandwidth, C/N0, Costas, time-out, mode.
ChnlStatusFullValues TwoSatellites() {
    ChnlStatusFullValues v;
    v.satBitMask = 0x00000022;
    v.satellites = {
        {5, 0, 452, 61, 0, {{1, 0x81, 7, 2, 180, 95, 0, 0x11}}},
        {12, 0, 118, 34, 0, {{2, 0x81, 7, 2, 167, 91, 0, 0x11}}},
    };
    return v;
}

// The GPS almanac with type byte 0 and every page empty.
std::string EmptyGpsAlmanac() { return std::string(1, '\0') + GpsAlmanacPayload(GpsAlmanacBody{}); }

}  // namespace

void AddStandardOutputs(SimOutputCatalog& catalog) {
    catalog.AddFrame("PVT1B", 0, [] { return PvtFullPayload(RestingFix()); });
    catalog.AddFrame("CHNLSTATUS1B", 0, [] { return ChnlStatusFullPayload(TwoSatellites()); });
    catalog.AddFrame("ALM1B", 0, EmptyGpsAlmanac);
    for (const char* text : {"OK", "??", "BATSTAT", "RADIOSTAT"}) catalog.AddText(text);
}
