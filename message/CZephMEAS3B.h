#pragma once
// Raw measurements, "[MEAS3B]": the packed per-satellite layout of "[MEAS1B]" in every form, always
// with the extended signal word (bit 15 half-cycle adjustment, bits 13-14 frequency, bit 12
// carrier-phase quality, bits 10-11 code, bits 4-9 C/N0, bits 0-3 slip count).

#include "message/CZephMEAS1B.h"

class CZephMEAS3B : public CZephMEAS1B {
  public:
    explicit CZephMEAS3B(GlonassChannelTable& channels);

    // False for a frame whose satellite or signal blocks run past the payload; never throws.
    bool Decode(const char* frame, int length) override;

  protected:
    // Not keyed (its forms all read the extended word): DecodePresence decodes every frame.
    bool TakePresenceKey(ByteCursor payload, std::vector<uint8_t>& key) const override;
};
