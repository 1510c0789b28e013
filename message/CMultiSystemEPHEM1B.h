#pragma once
// "[EPHEM1B]" of every satellite system, as Obsforge converts it and the receiver model keeps it:
// every form but 0 starts with the ephemeris type byte (form 0 is GPS
// without one), then the satellite number and the body of that type:
//   0 GPS, 5 QZSS:  24 words of 3 bytes, words 3-10 of subframes 1-3, decoded as GPS.
//   3 GLONASS:      strings 1-4, decoded as CZephEPHEM1B does.
//   1 Galileo:      20 words of 4 bytes.                          Only the number and type are kept.
//   2 SBAS:         8 words of 4 bytes.                           Only the number and type are kept.
//   4 BeiDou:       40 words of 4 bytes for numbers 1-5, else 27.  Only the number and type are kept.
// Types 6-255 are refused.

#include <cstdint>

#include "message/CZephEPHEM1B.h"

class CMultiSystemEPHEM1B : public CZephEPHEM1B {
  public:
    static constexpr uint8_t kTypeGalileo = 1;
    static constexpr uint8_t kTypeSbas = 2;
    static constexpr uint8_t kTypeBeiDou = 4;

    CMultiSystemEPHEM1B();

    // Returns false for an unknown type or a body shorter than its type needs; the type byte is
    // kept either way, every other field only when the body was read whole.
    bool Decode(const char* frame, int length) override;

  private:
    bool SkipUnusedBody(ByteCursor& payload, uint8_t type);
};
