#pragma once
// One navigation-file format under the engine's passes. A format writes one file; the systems
// whose records it takes decide which file a record goes to.

#include <cstdio>

#include "logtools/rinex/RinexTypes.h"
#include "message/CZephEPHEM1B.h"
#include "message/GpsSubframes.h"

// One ephemeris as the passes decoded it: a GPS-layout record (GPS or QZSS) or a GLONASS one.
struct RinexNavRecord {
    SatelliteKey key;  // QZSS under its listed number (RinexQzssNumber)
    const GpsEphemerisRecord* gps = nullptr;
    const GlnEphemerisRecord* glonass = nullptr;
};

class RinexNavFormat {
  public:
    virtual ~RinexNavFormat() = default;
    // True when records of the RinexSystem go into this format's file.
    virtual bool Takes(int system) const = 0;
    // Each returns false when the stream refused a byte.
    virtual bool WriteHeader(FILE* nav, const RinexHeaderInfo& header) = 0;
    // Only records of a system the format takes reach it.
    virtual bool WriteRecord(FILE* nav, const RinexNavRecord& record, const RinexHeaderInfo& header) = 0;
    virtual bool Finish(FILE* nav) = 0;
};
