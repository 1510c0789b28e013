#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "message/GpsTime.h"
#include "message/MessageId.h"
#include "model/ReceiverEpochReport.h"

// Learns the receiver's cycle from its frames' header times, and says when an epoch is over, so
// that each epoch is told once, with no epoch of latency. The frames of one epoch share their
// header time; a frame of an id the epoch has had already begins the next epoch (a receiver that
// repeats one time). For each frame id it keeps the ids that came after it in an epoch and its
// period (the greatest common divisor of its gaps, so a dropped frame leaves it). A frame ends the
// cycle when it has been seen in two epochs and none of the ids that follow it is due now: an id
// is due at the whole periods after its last epoch, at the same time again when it came in the
// epoch before, and always while its period is unknown. So the last frame ends the cycle at once,
// also where some frames come at a lower rate. An epoch whose end did not come (the first epochs,
// a dropped frame) is told when a frame of another epoch arrives. An id that was due and did not
// come in two epochs running is forgotten, so a receiver that stops sending a frame is followed
// within two epochs; one that sends a new frame after the cycle's end has that frame's part told
// apart, once, as the next epoch begins. Single-threaded; Qt-free.
class ReceiverEpochCycle {
  public:
    static constexpr int kEpochsToLearn = 2;
    static constexpr int kMissesToForget = 2;

    // A frame of the id and time is about to be read: the epoch before it, when the frame begins
    // another epoch and that one was not told (or not all of it was), with what was not told.
    std::optional<ReceiverEpochReport> Begin(const GpsTime& time, MessageId id);
    // That frame was read, with the parts of the state it set: its epoch, with what was not told
    // of it, when this frame ends the receiver's cycle.
    std::optional<ReceiverEpochReport> Read(MessageId id, ReceiverStateMask changes);

  private:
    struct FrameRecord {
        int64_t lastMs = 0;      // the time of the last epoch it came in
        uint64_t lastEpoch = 0;  // which epoch that was
        int64_t periodMs = 0;    // 0 before a second time
        int epochs = 0;
        int misses = 0;  // epochs running it was due in and did not come
        std::set<MessageId> followers;
    };

    bool Seen(MessageId id) const;
    bool Due(const FrameRecord& record) const;
    bool EndsCycle(const FrameRecord& record) const;
    // The epoch is over: counts the misses of the ids that were due and did not come.
    void Close();

    std::map<MessageId, FrameRecord> frames_;
    // The open epoch: its number (from 1), time and ids in order, and what was not told of it.
    uint64_t epoch_ = 0;
    int64_t epochMs_ = 0;
    GpsTime epochTime_{};
    std::vector<MessageId> seen_;
    ReceiverStateMask untold_ = ReceiverStateChange::kNone;
};
