#include "logtools/dump/DumpMessageECHODGPSB.h"

#include <cstdint>

#include "message/CZephECHODGPSB.h"
#include "message/TextHelpers.h"

namespace {

constexpr uint8_t kStationType = 0x40;
// Frame bytes counted by the length field ahead of the echoed body: header and type byte.
constexpr unsigned kBodyOffset = 10;

struct EchoStamp {
    unsigned corrId = 0;
    double timeStamp = 0.0;
};

// Correction id and time stamp by the type of the echoed data.
EchoStamp StampOf(const CZephECHODGPSB& m) {
    switch (m.GetType()) {
        case 0x10:
            return {0x5b, double(m.GetQZT5BTime())};
        case 0x20:
            return {0x23, m.GetType20TimeMs() / 1000.0};
        case 0x50:
            return {0x5e, m.GetQZT5ETimeMs() / 1000.0};
        case 0x90:
            return {0x5c, 0.0};
        case 0xB0:
            return {0x5d, double(m.GetQZT5DTime())};
        default:
            return {};
    }
}

}  // namespace

void DumpMessageECHODGPSB::WriteHeader(FILE* out) {
    PrintTextMode(out, "%%ECHODGPSB: Week\tEchoTime\tBodyLen\tType\tCorrID\tTimeStamp\t");
    PrintTextMode(out, "FrameID\tStationID\tzCount\n");
}

void DumpMessageECHODGPSB::WriteRecord(const CZephECHODGPSB& m, FILE* out) {
    const EchoStamp stamp = StampOf(m);
    PrintTextMode(out, "%u\t%.4f\t%u\t0x%02x\t0x%02x\t%.4f\t", unsigned(m.GetWeek()), m.GetTowMs() / 1000.0,
                  unsigned(m.GetLength()) - kBodyOffset, unsigned(m.GetType()), stamp.corrId,
                  stamp.timeStamp);
    if (m.GetType() == kStationType) {
        const EchoDgpsStationRecord* station = m.GetStationRecord();
        PrintTextMode(out, "%d\t%d\t%d\t", int(station->messageType), int(station->stationId),
                      int(station->zCount));
    }
    PrintTextMode(out, "\n");
    AddLines(1);
}
