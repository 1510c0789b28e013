#include "views/PvtCorrectionKind.h"

PvtCorrectionKind::Kind PvtCorrectionKind::FromPackedNavMode(uint8_t packedNavMode) {
    const int category = packedNavMode & 0xF0;
    const int source = packedNavMode & 0x0F;
    if (category == 0x10) {
        switch (source) {
            case 0: case 1: case 5: case 7: return kSbas;
            case 2: case 8: return kHelioray;
            case 3: case 4: return kRtcm;
            default: return kNone;
        }
    }
    if (category == 0x20) return source == 2 || source == 8 ? kHelioray : kNone;
    if (category >= 0x30 && category <= 0x70) return kRtk;
    return kNone;
}

const char* PvtCorrectionKind::Text(Kind kind) {
    switch (kind) {
        case kRtcm: return "RTCM ";
        case kRtk: return "RTK ";
        case kHelioray: return "Helioray ";
        case kSbas: return "SBAS ";
        case kNone: break;
    }
    return "n/a ";
}
