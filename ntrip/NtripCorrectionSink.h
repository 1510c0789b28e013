#pragma once
// Where the session writes the corrections: the receiver's port, through its normal write path,
// one whole frame a call so a command sent meanwhile never lands inside one.

#include <cstddef>

class NtripCorrectionSink {
  public:
    virtual ~NtripCorrectionSink() = default;
    // A live receiver is connected (not a playback), so corrections can go to it.
    virtual bool CanTakeCorrections() const = 0;
    // A log is being played back.
    virtual bool IsPlayingBack() const = 0;
    // False when the port refused the bytes.
    virtual bool WriteCorrections(const char* bytes, size_t length) = 0;
};
