#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "history/HistoryTypes.h"

// The receiver over time: every tracked signal's C/N0, lock, slips and code minus phase, each
// satellite's azimuth and elevation, the fix (east, north, up from a reference), its kind and
// satellites used (per system), DOPs and the receiver clock. Bounded: the last day at the
// receiver's rate with no cap on satellites or signals; older samples are thinned into buckets
// that keep their minimum and maximum, so spikes stay visible. Appending is O(1); a query for N
// points is O(N) whatever the span. Qt-free, single-threaded (the owner's thread).
//
// Each series keeps levels of buckets aligned to whole multiples of their width (1 s for the last
// 34 minutes, 4 s, 16 s, and 64 s for the whole day). A query reads the coarsest level whose
// width fits (to - from) / maxBuckets and that still holds `from`, and returns whole groups of its
// buckets: a returned bucket may start before `from` or end after `to` by less than its width,
// and its values are exactly those of the samples in [start, end). Groups are aligned to whole
// multiples of their size, so a chart that follows the data gets the same buckets each redraw.
class ReceiverHistory {
  public:
    ReceiverHistory();
    ~ReceiverHistory();
    ReceiverHistory(const ReceiverHistory&) = delete;
    ReceiverHistory& operator=(const ReceiverHistory&) = delete;

    // One epoch's values; epochs come in time order (an older or equal time is dropped).
    void Append(const HistoryEpoch& epoch);
    // Forgets everything, the reference too (a new input or a new file).
    void Clear();

    // First and last epoch held; none when empty.
    std::optional<HistoryTime> First() const;
    std::optional<HistoryTime> Last() const;

    // What is held: every signal tracked and every satellite placed in the sky in [from, to] (to
    // the nearest bucket), sorted.
    std::vector<HistorySignalKey> Signals(HistoryTime from, HistoryTime to) const;
    std::vector<HistorySatelliteKey> Satellites(HistoryTime from, HistoryTime to) const;

    // A series over [from, to] in at most maxBuckets time-ordered buckets of equal width (empty
    // buckets are left out): min, max and mean of the values in each. Code minus phase is kept
    // from the start of each arc (the first epoch after a lock, a slip or a loss of lock), so its
    // whole cycles are gone and it shows the code's multipath and the ionosphere's drift.
    std::vector<HistoryBucket> SignalSeries(const HistorySignalKey& key, SignalQuantity quantity,
                                            HistoryTime from, HistoryTime to, int maxBuckets) const;
    std::vector<HistoryBucket> FixSeries(FixQuantity quantity, HistoryTime from, HistoryTime to,
                                         int maxBuckets) const;
    // Satellites used per system over time (the count in each bucket's min, max and mean).
    std::vector<HistoryBucket> SatellitesUsedSeries(GnssSystem system, HistoryTime from, HistoryTime to,
                                                    int maxBuckets) const;

    // Times of a signal's cycle slips and losses of lock in [from, to] (at most maxEvents, the
    // latest kept), to the start of the finest bucket still held: the second in the last half hour.
    // A loss of lock is the first epoch that lacks a signal the epoch before had.
    std::vector<HistorySignalEvent> SignalEvents(const HistorySignalKey& key, HistoryTime from, HistoryTime to,
                                                 int maxEvents) const;

    // A satellite's track in [from, to]: at most maxPoints samples of azimuth, elevation (the last
    // of each bucket, never an average) and the strongest C/N0 of its signals in the bucket, evenly
    // spread over the span.
    std::vector<HistorySkySample> SatelliteTrack(const HistorySatelliteKey& key, HistoryTime from,
                                                 HistoryTime to, int maxPoints) const;

    // Fixes in [from, to] as east, north, up from the reference with their kind: at most
    // maxPoints, evenly spread over the span.
    std::vector<HistoryFixSample> FixSamples(HistoryTime from, HistoryTime to, int maxPoints) const;

    // The place east, north and up are measured from: the base position when one is set, else the
    // first fix held. None before either. Positions are kept from the first place known (the
    // reference then, or the first fix) in its own east, north and up; a reference set later moves
    // them by the offset between the two, whose axes differ by their angle at the Earth's centre
    // (under a milliradian for a base within 6 km).
    std::optional<HistoryReference> Reference() const;
    void SetReference(const HistoryReference& reference);

    // Bytes held, for the benchmarks and the memory bound.
    size_t MemoryBytes() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
