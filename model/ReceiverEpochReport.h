#pragma once

#include <optional>

#include "message/GpsTime.h"
#include "model/ReceiverStateMask.h"

// What the receiver model tells its state observers once per receiver epoch: every part of the
// state the epoch's frames set. A packet outside the receiver's cycle (a text reply, a frame
// without a time) is a report of its own, told as it comes.
struct ReceiverEpochReport {
    ReceiverStateMask changes = ReceiverStateChange::kNone;
    // The header time the epoch's frames share; none for a packet outside the cycle.
    std::optional<GpsTime> time;
};
