#pragma once
// What the NTRIP client shows live: its state and last error, the data it got and the RTCM 3
// messages in it, and the base station the corrections come from.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "ntrip/NtripRoverFix.h"

enum class NtripClientState {
    kStopped,
    kConnecting,          // link and request under way
    kWaitingForPosition,  // the caster wants a GGA and the receiver has no solution yet
    kReceiving,
    kRetrying,  // waiting out the back-off before the next connect
    kFailed,    // stopped by an error that a retry cannot mend (a 401, a bad certificate)
};

struct NtripClientStatus {
    NtripClientState state = NtripClientState::kStopped;
    std::string lastError;
    uint64_t bytesReceived = 0;         // from the caster, after the response header
    uint64_t bytesForwarded = 0;        // written to the receiver
    double bytesPerSecond = 0;          // over the last few seconds
    std::optional<int64_t> lastDataMs;  // the session clock's NowMs() of the last data; empty before any
    std::optional<int64_t> stoppedMs;   // the session clock's NowMs() when it stopped; empty while it runs
    uint64_t framesForwarded = 0;
    uint64_t brokenFrames = 0;                     // failed CRC-24Q, dropped
    uint64_t bytesSkipped = 0;                     // outside any RTCM 3 frame, dropped
    std::map<int, uint64_t> messageCounts;         // RTCM 3 message number -> frames
    int retryInS = 0;                              // in kRetrying: the back-off being waited out
    std::optional<GeodeticPosition> basePosition;  // from 1005/1006
    std::optional<double> baseDistanceM;           // base to the rover's latest position
    bool rtcm3 = true;  // false: the mountpoint declares another format, passed through unframed

    // Started and neither stopped nor failed since.
    bool Running() const { return state != NtripClientState::kStopped && state != NtripClientState::kFailed; }
};
