#pragma once
// Restores a RINEX observation file from its Compact RINEX text (versions 1.0 and 3.0), for tests:
// a reader of its own, kept apart from the encoder, so a round trip checks one against the other.

#include <string>

struct CompactRinexDecodeOptions {
    // RINEX lets a writer leave the blanks off the end of an observation line, and the compact
    // text does not say which way the original went; restore the way the writer under test writes.
    bool trimObservationLines = false;
};

// The RINEX text of compact; false with the reason in error when compact is malformed.
bool DecodeCompactRinex(const std::string& compact, std::string& rinex, std::string& error,
                        const CompactRinexDecodeOptions& options = {});

// The same in a test: a failure of the running test when compact is malformed.
std::string RestoredCompactRinex(const std::string& compact, const CompactRinexDecodeOptions& options = {});
