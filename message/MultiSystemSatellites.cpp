#include "message/MultiSystemSatellites.h"

namespace {

struct ByteRange {
    uint8_t first, last;
    MultiSystemSatSystem system;
    uint8_t offset;  // subtracted from the byte to give the number
};

constexpr ByteRange kRanges[] = {
    {1, 37, kMultiSystemGps, 0},       {38, 61, kMultiSystemGlonass, 37}, {62, 97, kMultiSystemGalileo, 61},
    {120, 138, kMultiSystemSbas, 0},   {183, 187, kMultiSystemSbas, 0},   {139, 168, kMultiSystemBeiDou, 138},
    {193, 197, kMultiSystemQzss, 192},
};

// Every byte's satellite, filled from the ranges at compile time.
struct SatelliteTable {
    MultiSystemSatellite of[256];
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

MultiSystemSatellite MapMultiSystemSatellite(uint8_t byte) { return kSatellites.of[byte]; }
