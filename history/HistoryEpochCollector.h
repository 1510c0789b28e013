#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "history/HistoryTypes.h"

// Gathers the parts of one epoch (measurements, sky, fix) that the receiver sends as separate
// frames of the same time, and hands the epoch on once it is over: when Close is called (the end
// of the receiver's cycle, of a file), or when a part of a later time arrives first. The epoch's
// storage is kept from one epoch to the next, so gathering one allocates nothing once the sizes
// have been reached.
class HistoryEpochCollector {
  public:
    explicit HistoryEpochCollector(std::function<void(const HistoryEpoch&)> closed);

    // The epoch a part of this time belongs to, the one before closed when the time moved on;
    // null for a part of an epoch closed already or older than the one being gathered.
    HistoryEpoch* Part(HistoryTime time);
    // The epoch being gathered, if any, for parts that carry no time.
    HistoryEpoch* Current() { return gathering_ ? &pending_ : nullptr; }
    // The fix of the epoch being gathered, made empty (what it held before is replaced); and none.
    HistoryEpoch::Fix& NewFix();
    void DropFix();

    // Satellites used per system as the sky marks them, which the fix's own masks give way to;
    // filled in place.
    std::vector<std::pair<GnssSystem, int>>& UsedInSky() { return usedInSky_; }
    // Whether the epoch's satellites came from the receiver's channel status, which measurements
    // do not replace.
    bool satellitesFromStatus = false;

    void Close();
    // Drops the epoch being gathered and forgets the last one closed (a new input).
    void Reset();

  private:
    void Drop();

    std::function<void(const HistoryEpoch&)> closed_;
    HistoryEpoch pending_;
    bool gathering_ = false;
    // The storage of the last fix's satellites per system, for the next.
    std::vector<std::pair<GnssSystem, int>> spareUsedPerSystem_;
    std::optional<HistoryTime> lastClosed_;
    std::vector<std::pair<GnssSystem, int>> usedInSky_;
};
