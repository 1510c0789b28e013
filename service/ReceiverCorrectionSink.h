#pragma once
// The NTRIP client's corrections to the live receiver: each whole frame in one pass-through write
// on the receiver's port (or the network input), so a command typed meanwhile lands before or
// after a frame, never inside it, and the communication pane and the log never list them.

#include "flexio/ReceiverLink.h"
#include "ntrip/NtripCorrectionSink.h"

class ReceiverCorrectionSink final : public NtripCorrectionSink {
  public:
    // The link outlives the sink.
    explicit ReceiverCorrectionSink(ReceiverLink& link) : link_(link) {}

    // The receiver's port or network input is open; a playback alone takes none.
    bool CanTakeCorrections() const override;
    bool IsPlayingBack() const override { return link_.IsPlaybackFileOpen(); }
    bool WriteCorrections(const char* bytes, size_t length) override;

  private:
    ReceiverLink& link_;
};
