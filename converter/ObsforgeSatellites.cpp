#include "converter/ObsforgeSatellites.h"

namespace {

struct ByteRange {
    uint8_t first, last;
    ObsforgeSatSystem system;
    uint8_t offset;  // subtracted from the byte to give the number
};

constexpr ByteRange kRanges[] = {
    {1, 37, kObsforgeGps, 0},       {38, 61, kObsforgeGlonass, 37}, {62, 97, kObsforgeGalileo, 61},
    {120, 138, kObsforgeSbas, 0},   {183, 187, kObsforgeSbas, 0},   {139, 168, kObsforgeBeiDou, 138},
    {193, 197, kObsforgeQzss, 192},
};

// Every byte's satellite, filled from the ranges at compile time.
struct SatelliteTable {
    ObsforgeSatellite of[256];
};

constexpr SatelliteTable MakeSatelliteTable() {
    SatelliteTable table{};
    for (const ByteRange& r : kRanges) {
        for (unsigned byte = r.first; byte <= r.last; ++byte)
            table.of[byte] = {true, r.system, uint8_t(byte - r.offset)};
    }
    return table;
}

constexpr SatelliteTable kSatellites = MakeSatelliteTable();

}  // namespace

ObsforgeSatellite MapObsforgeSatellite(uint8_t byte) { return kSatellites.of[byte]; }
