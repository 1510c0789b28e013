#pragma once
// The kind of correction a solution uses, read from the packed navigation-mode byte of a compact
// position frame (high nibble the solution category, low nibble the correction source).

#include <cstdint>

class PvtCorrectionKind {
  public:
    enum Kind : int { kNone = 0, kRtcm = 1, kRtk = 2, kHelioray = 3, kSbas = 4 };

    static Kind FromPackedNavMode(uint8_t packedNavMode);
    // The prefix of the correction rows: "n/a ", "RTCM ", "RTK ", "Helioray " or "SBAS ".
    static const char* Text(Kind kind);
};
