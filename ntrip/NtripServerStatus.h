#pragma once
// What the NTRIP server shows live: its state and last error, and the bytes it pushed.

#include <cstddef>
#include <cstdint>
#include <string>

enum class NtripServerState {
    kStopped,
    kConnecting,  // link and request under way, the caster's answer awaited
    kSending,     // the caster took the mountpoint: pushed bytes go out
    kRetrying,    // waiting out the back-off before the next connect (after a refusal, a slow one)
    kFailed,      // stopped by an error a retry cannot mend (a certificate that does not verify)
};

struct NtripServerStatus {
    NtripServerState state = NtripServerState::kStopped;
    std::string lastError;      // never holds the password
    uint64_t bytesSent = 0;     // stream bytes handed to the link while sending, framing not counted
    uint64_t bytesDropped = 0;  // pushed while no caster took them, and let go by the backlog
    size_t bytesQueued = 0;     // held for the caster while it is away
    double bytesPerSecond = 0;  // over the last few seconds
    int retryInS = 0;           // in kRetrying: the back-off being waited out

    bool Running() const { return state != NtripServerState::kStopped && state != NtripServerState::kFailed; }
};
