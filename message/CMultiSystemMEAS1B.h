#pragma once
// "[MEAS1B]" of every satellite system, the one reading Obsforge converts and the receiver model
// keeps: form 0 as CZephMEAS1B reads it; the packed forms (1, and 2 and later with the extended
// signal word) with the systems of MultiSystemSatellites and measurement types 0-34. The views
// keep CZephMEAS1B, which stores GPS, GLONASS and SBAS only.
//
// Records carry the MultiSystemSatSystem in constType, the satellite's number within its system in
// prn, a running signal number (modulo 256) in channel, and no wavelength index (255).

#include <vector>

#include "message/CZephMEAS1B.h"

// Records one frame can yield; a frame of at most kMaxFrameSize bytes holds fewer signals.
inline constexpr int kMaxMultiSystemMeasBlocks = 300;

class CMultiSystemMEAS1B : public CZephMEAS1B {
  public:
    explicit CMultiSystemMEAS1B(GlonassChannelTable& channels);

    // Returns false, leaving the records of the last decoded frame, when the counts of a packed
    // frame call for more bytes than its payload holds; never reads beyond the payload.
    bool Decode(const char* frame, int length) override;
    // The packed forms read straight into the signals, with no records in between.
    bool DecodeSignals(const char* frame, int length, ReceiverMeasurements& measurements) override;

  private:
    bool DecodePackedForms(ByteCursor& payload, bool extendedWord);
    template <typename Records>
    bool WalkPackedForms(ByteCursor& payload, bool extendedWord, bool withValues, Records& records) const;

    // Records of the frame being decoded; swapped in when the whole frame was read.
    std::vector<MeasBlock> pending_;
};
