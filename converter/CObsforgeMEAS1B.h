#pragma once
// Obsforge's "[MEAS1B]": form 0 as Tessaview reads it; the packed forms (1, and 2 and later with
// the extended signal word) with Obsforge's satellite systems and measurement types 0-34.
//
// Records carry the ObsforgeSatSystem in constType, the satellite's number within its system in
// prn, a running signal number (modulo 256) in channel, and no wavelength index (255).

#include <vector>

#include "message/CZephMEAS1B.h"

// Records one frame can yield; a frame of at most kMaxFrameSize bytes holds fewer signals.
inline constexpr int kMaxObsforgeMeasBlocks = 300;

class CObsforgeMEAS1B : public CZephMEAS1B {
  public:
    explicit CObsforgeMEAS1B(GlonassChannelTable& channels);

    // Returns false, leaving the records of the last decoded frame, when the counts of a packed
    // frame call for more bytes than its payload holds; never reads beyond the payload.
    bool Decode(const char* frame, int length) override;

  private:
    bool DecodePackedForms(ByteCursor& payload, bool extendedWord);

    // Records of the frame being decoded; swapped in when the whole frame was read.
    std::vector<MeasBlock> pending_;
};
