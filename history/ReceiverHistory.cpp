/*
 * Stores appended epochs as time-bucketed pyramids: one per signal, one per satellite, one per
 * system for used counts, and one for the fix. Chart queries are answered by regrouping the
 * buckets of one pyramid level. Append drops epochs that are out of range or not later than the
 * last one, and sweeps old series once per sweep period of receiver time. It then feeds the
 * signals, the satellites and the fix in that order; the signals step records each satellite's
 * strongest C/N0, which the satellites step reads. Fix positions are kept as east, north and up
 * from a fixed origin and moved to the current reference only when queried. Vectors of the
 * previous epoch's tracks give a fast path beside the maps.
 */
#include "history/ReceiverHistory.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "history/HistoryCells.h"
#include "history/HistoryPyramid.h"
#include "message/Wgs84.h"

namespace {

// Old series are looked for once a minute of the receiver's time.
constexpr double kSweepPeriodS = 60;
// A map node's own bytes beside its key and value, for the memory count.
constexpr size_t kMapNodeBytes = 48;

std::optional<float> Finite(std::optional<double> value) {
    // This rejects NaN, infinities and any magnitude that a float cannot hold.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return float(*value);
}

std::optional<float> InRange(std::optional<double> value, double low, double high) {
    // The negated test also rejects NaN, which fails both comparisons.
    if (!value || !(*value >= low && *value <= high)) return std::nullopt;
    return float(*value);
}

// Min, max and mean of one quantity over the level buckets of a group.
struct GroupSum {
    double min = 0, max = 0, sum = 0;
    uint64_t count = 0;

    void Add(float low, float high, float mean, uint16_t n) {
        // A bucket with no samples is skipped so that its zero min and max do not enter the group.
        // Means are weighted by count; for example, a mean of 2 over 3 samples and a mean of 6
        // over 1 give a sum of 12, a count of 4 and a mean of 3.
        if (n == 0) return;
        min = count == 0 ? low : std::min(min, double(low));
        max = count == 0 ? high : std::max(max, double(high));
        sum += double(mean) * n;
        count += n;
    }
};

// The buckets of one quantity of a pyramid: stat(cell) gives the cell's min, max, mean and count,
// offset moves every value.
template <typename Cell, typename Stat>
std::vector<HistoryBucket> Series(const HistoryPyramid<Cell>& pyramid, HistoryTime from, HistoryTime to,
                                  int maxBuckets, double offset, Stat stat) {
    std::vector<HistoryBucket> out;
    const std::optional<HistoryGrid> grid = pyramid.Grid(from, to, maxBuckets);
    // When the pyramid gives no grid for the range, the series is empty.
    if (!grid) return out;
    GroupSum sum;
    uint64_t group = 0;
    const auto flush = [&] {
        // A group with no samples makes no bucket, and the count is clamped to the range of
        // uint32.
        if (sum.count == 0) return;
        out.push_back({grid->GroupStart(group), grid->GroupEnd(group), float(sum.min + offset),
                       float(sum.max + offset), float(sum.sum / double(sum.count) + offset),
                       uint32_t(std::min<uint64_t>(sum.count, UINT32_MAX))});
    };
    pyramid.ForEach(grid->level, grid->first, grid->last, [&](const auto& bucket) {
        const uint64_t g = grid->GroupOf(bucket.index);
        // Buckets arrive in index order, so a change of group closes the previous one. The first
        // change flushes an empty sum, which does nothing.
        if (g != group) {
            flush();
            sum = {};
            group = g;
        }
        const auto [low, high, mean, n] = stat(bucket.cell);
        sum.Add(low, high, mean, n);
    });
    flush();
    return out;
}

// Each group's buckets, for tracks and scatters: f(groupBuckets, levelWidth) with the group's
// buckets in order.
template <typename Cell, typename F>
void EachGroup(const HistoryPyramid<Cell>& pyramid, HistoryTime from, HistoryTime to, int maxPoints, F f) {
    const std::optional<HistoryGrid> grid = pyramid.Grid(from, to, maxPoints);
    if (!grid) return;
    using Bucket = typename HistoryPyramid<Cell>::Bucket;
    std::vector<const Bucket*> buckets;
    uint64_t group = 0;
    pyramid.ForEach(grid->level, grid->first, grid->last, [&](const Bucket& bucket) {
        const uint64_t g = grid->GroupOf(bucket.index);
        // A group is handed to f only when the next one starts; the last group is handed over
        // after the walk.
        if (!buckets.empty() && g != group) {
            f(buckets, grid->LevelWidth());
            buckets.clear();
        }
        group = g;
        buckets.push_back(&bucket);
    });
    if (!buckets.empty()) f(buckets, grid->LevelWidth());
}

template <int N>
auto StatOf(const HistoryStats<N>& stats, int q) {
    // q indexes the per-quantity arrays of the cell's stats.
    const size_t i = size_t(q);
    return std::make_tuple(stats.min[i], stats.max[i], stats.mean[i], stats.count[i]);
}

}  // namespace

struct ReceiverHistory::Impl {
    struct SignalTrack {
        HistorySignalKey key;
        HistoryPyramid<HistorySignalCell> pyramid;
        // The epoch count at the track's last sample. Matching the current count marks the track
        // as touched in this epoch, for skipping duplicates and for finding signals that lost
        // their lock.
        uint64_t lastEpoch = 0;
        std::optional<double> arcStart;  // code minus phase at the arc's first epoch
        // The last lock time seen, used to notice a lock time that starts again.
        std::optional<float> lastLockS;
    };

    std::map<HistorySignalKey, SignalTrack> signals;
    std::map<HistorySatelliteKey, HistoryPyramid<HistorySkyCell>> satellites;
    HistoryPyramid<HistoryFixCell> fix;
    std::map<GnssSystem, HistoryPyramid<HistoryCountCell>> used;

    // The signals of the epoch before in its order, to find the ones that lost their lock; an epoch
    // that names its signals in the same order finds their tracks here rather than in the map.
    std::vector<SignalTrack*> active;
    std::vector<SignalTrack*> nextActive;
    // Each satellite's highest C/N0 over its signals in this epoch, filled by AppendSignals and
    // read by AppendSatellites.
    std::vector<std::pair<HistorySatelliteKey, float>> strongest;
    // The satellites of the epoch before in its order, found so as the signals are.
    std::vector<std::pair<HistorySatelliteKey, HistoryPyramid<HistorySkyCell>*>> placed;
    std::vector<std::pair<HistorySatelliteKey, HistoryPyramid<HistorySkyCell>*>> nextPlaced;
    // Incremented before the Append helpers run, so a new track, whose lastEpoch is 0, is never
    // taken as already touched.
    uint64_t epochs = 0;
    std::optional<HistoryTime> first, last;
    // Starting at 0 makes the first accepted epoch sweep.
    double nextSweep = 0;

    // East, north and up are kept from the origin (the reference when one was set before the first
    // fix, else the first fix) and moved to the reference when asked.
    std::optional<HistoryReference> reference;
    std::optional<HistoryReference> origin;
    EcefPoint originEcef;

    void Sweep(HistoryTime now);
    void AppendSignals(const HistoryEpoch& epoch);
    void AppendSatellites(const HistoryEpoch& epoch);
    void AppendFix(HistoryTime time, const HistoryEpoch::Fix& fix);
    void SetOrigin(const HistoryReference& place);
    // What to add to east, north and up kept from the origin to have them from the reference.
    EcefPoint OriginFromReference() const;
};

void ReceiverHistory::Impl::Sweep(HistoryTime now) {
    const double oldest = now - kHistoryRetentionS;
    // active holds pointers to tracks inside the map's nodes, so it is filtered before the map
    // erase can free them.
    std::erase_if(active, [&](const SignalTrack* track) { return track->pyramid.LastTime() < oldest; });
    std::erase_if(signals, [&](const auto& entry) { return entry.second.pyramid.LastTime() < oldest; });
    std::erase_if(satellites, [&](const auto& entry) { return entry.second.LastTime() < oldest; });
    // placed is cleared rather than filtered, so no pointer to an erased satellite pyramid is
    // used; the next epoch finds every satellite through the map.
    placed.clear();
    std::erase_if(used, [&](const auto& entry) { return entry.second.LastTime() < oldest; });
    // Assigning an empty pyramid drops the old fix data.
    if (!fix.Empty() && fix.LastTime() < oldest) fix = {};
    nextSweep = now + kSweepPeriodS;
}

void ReceiverHistory::Impl::AppendSignals(const HistoryEpoch& epoch) {
    strongest.clear();
    nextActive.clear();
    // hint walks the previous epoch's order. A mismatch falls back to the map without advancing
    // the hint. For example, with A, B, C before and A, C now, A matches at hint 0; C misses
    // against B and is found in the map; B then gets a loss of lock below.
    size_t hint = 0;
    for (const HistoryEpoch::Signal& signal : epoch.signals) {
        SignalTrack* found = nullptr;
        if (hint < active.size() && active[hint]->key == signal.key) {
            found = active[hint++];
        } else {
            const auto [entry, added] = signals.try_emplace(signal.key);
            // try_emplace default-constructs a new track, so its key is set only when it was
            // added.
            if (added) entry->second.key = signal.key;
            found = &entry->second;
        }
        SignalTrack& track = *found;
        if (track.lastEpoch == epochs) continue;  // the same signal twice in one epoch
        track.lastEpoch = epochs;
        nextActive.push_back(&track);

        HistorySignalSample sample;
        sample.slip = signal.slip;
        sample.values[kHistoryCn0] = InRange(signal.cn0DbHz, 0, 100);
        const std::optional<float> lock = InRange(signal.lockS, 0, 1e9);
        // A lock time that starts again is a new arc even where no slip was counted.
        if (signal.slip || (lock && track.lastLockS && *lock < *track.lastLockS)) track.arcStart.reset();
        if (lock) track.lastLockS = lock;
        sample.values[kHistoryLock] = lock;
        if (signal.codeMinusPhaseM && std::isfinite(*signal.codeMinusPhaseM)) {
            // The arc's first finite value is its zero. For example, -3.2 m and then -3.0 m are
            // stored as 0 and 0.2.
            if (!track.arcStart) track.arcStart = *signal.codeMinusPhaseM;
            sample.values[kHistoryCodeMinusPhase] = Finite(*signal.codeMinusPhaseM - *track.arcStart);
        }
        track.pyramid.Add(epoch.time, sample);

        // Only a C/N0 that passed the range check can become a satellite's strongest value.
        if (const std::optional<float>& cn0 = sample.values[kHistoryCn0]) {
            const HistorySatelliteKey satellite{signal.key.system, signal.key.prn};
            auto known = std::find_if(strongest.begin(), strongest.end(),
                                      [&](const auto& entry) { return entry.first == satellite; });
            if (known == strongest.end())
                strongest.emplace_back(satellite, *cn0);
            else
                known->second = std::max(known->second, *cn0);
        }
    }
    HistorySignalSample lost;
    lost.lostLock = true;
    // Each previous track not touched in this epoch gets a loss-of-lock sample at this epoch's
    // time. Its arc state is cleared so that its return starts a new arc.
    for (SignalTrack* track : active) {
        if (track->lastEpoch == epochs) continue;
        track->pyramid.Add(epoch.time, lost);
        track->arcStart.reset();
        track->lastLockS.reset();
    }
    // Swapping keeps both vectors' capacity, so steady epochs allocate nothing here.
    active.swap(nextActive);
}

void ReceiverHistory::Impl::AppendSatellites(const HistoryEpoch& epoch) {
    nextPlaced.clear();
    size_t hint = 0;
    for (const HistoryEpoch::Satellite& satellite : epoch.satellites) {
        HistorySkySampleIn sample;
        const std::optional<float> azimuth = InRange(satellite.azimuthDeg, 0, 360);
        const std::optional<float> elevation = InRange(satellite.elevationDeg, -90, 90);
        // A satellite lacking a valid azimuth or elevation gets no sample and is also left out of
        // placed.
        if (!azimuth || !elevation) continue;
        sample.azimuthDeg = *azimuth;
        sample.elevationDeg = *elevation;
        // A satellite none of whose signals had a C/N0 keeps its C/N0 missing.
        for (const auto& [key, cn0] : strongest)
            if (key == satellite.key) sample.cn0DbHz = cn0;
        HistoryPyramid<HistorySkyCell>* pyramid = nullptr;
        if (hint < placed.size() && placed[hint].first == satellite.key)
            pyramid = placed[hint++].second;
        else
            pyramid = &satellites[satellite.key];
        pyramid->Add(epoch.time, sample);
        nextPlaced.emplace_back(satellite.key, pyramid);
    }
    placed.swap(nextPlaced);
}

void ReceiverHistory::Impl::SetOrigin(const HistoryReference& place) {
    origin = place;
    originEcef = Wgs84::ToEcef({place.latitudeDeg, place.longitudeDeg, place.heightM});
}

EcefPoint ReceiverHistory::Impl::OriginFromReference() const {
    // The shift is zero until both an origin and a reference exist.
    if (!origin || !reference) return {};
    const EcefPoint ref =
        Wgs84::ToEcef({reference->latitudeDeg, reference->longitudeDeg, reference->heightM});
    // The origin's offset from the reference is turned into east, north and up at the reference.
    // Stored values keep the origin's axes; adding this shift only moves them.
    return Wgs84::EcefToEnu({originEcef.x - ref.x, originEcef.y - ref.y, originEcef.z - ref.z},
                            reference->latitudeDeg, reference->longitudeDeg);
}

void ReceiverHistory::Impl::AppendFix(HistoryTime time, const HistoryEpoch::Fix& in) {
    // NaN latitude or longitude fails these comparisons, so such a fix is dropped whole.
    if (!(std::fabs(in.latitudeDeg) <= 90 && std::fabs(in.longitudeDeg) <= 180 && std::isfinite(in.heightM) &&
          std::fabs(in.heightM) < 1e7))
        return;
    // The first accepted fix fixes the origin for good, unless a reference already set it.
    if (!origin)
        SetOrigin(reference ? *reference : HistoryReference{in.latitudeDeg, in.longitudeDeg, in.heightM});
    const EcefPoint at = Wgs84::ToEcef({in.latitudeDeg, in.longitudeDeg, in.heightM});
    const EcefPoint enu = Wgs84::EcefToEnu({at.x - originEcef.x, at.y - originEcef.y, at.z - originEcef.z},
                                           origin->latitudeDeg, origin->longitudeDeg);
    HistoryFixSampleIn sample;
    sample.kind = uint8_t(in.kind);
    sample.values[size_t(FixQuantity::kEastM)] = Finite(enu.x);
    sample.values[size_t(FixQuantity::kNorthM)] = Finite(enu.y);
    sample.values[size_t(FixQuantity::kUpM)] = Finite(enu.z);
    sample.values[size_t(FixQuantity::kHdop)] = InRange(in.hdop, 0, 1e4);
    sample.values[size_t(FixQuantity::kVdop)] = InRange(in.vdop, 0, 1e4);
    sample.values[size_t(FixQuantity::kPdop)] = InRange(in.pdop, 0, 1e4);
    if (in.satellitesUsed)
        sample.values[size_t(FixQuantity::kSatellitesUsed)] = InRange(*in.satellitesUsed, 0, 1000);
    sample.values[size_t(FixQuantity::kClockBiasM)] = Finite(in.clockBiasM);
    fix.Add(time, sample);
    for (const auto& [system, count] : in.usedPerSystem)
        if (count >= 0 && count <= 1000) used[system].Add(time, float(count));
}

ReceiverHistory::ReceiverHistory() : impl_(std::make_unique<Impl>()) {}
ReceiverHistory::~ReceiverHistory() = default;

void ReceiverHistory::Append(const HistoryEpoch& epoch) {
    Impl& d = *impl_;
    // Times must fit the range of uint32 seconds. An epoch at or before the last one is dropped,
    // which keeps every pyramid's times increasing.
    if (!std::isfinite(epoch.time) || epoch.time < 0 || epoch.time >= double(UINT32_MAX)) return;
    if (d.last && epoch.time <= *d.last) return;
    // Sweeping before this epoch's appends compares the series' ages against this epoch's time.
    if (epoch.time >= d.nextSweep) d.Sweep(epoch.time);
    ++d.epochs;
    d.AppendSignals(epoch);
    d.AppendSatellites(epoch);
    if (epoch.fix) d.AppendFix(epoch.time, *epoch.fix);
    if (!d.first) d.first = epoch.time;
    d.last = epoch.time;
}

// Replacing the whole Impl also forgets the reference and the origin.
void ReceiverHistory::Clear() { impl_ = std::make_unique<Impl>(); }

std::optional<HistoryTime> ReceiverHistory::First() const {
    if (!impl_->first) return std::nullopt;
    // Data older than the retention before the last epoch may have been swept, so the first time
    // reported never lies earlier.
    return std::max(*impl_->first, *impl_->last - kHistoryRetentionS);
}

std::optional<HistoryTime> ReceiverHistory::Last() const { return impl_->last; }

std::vector<HistorySignalKey> ReceiverHistory::Signals(HistoryTime from, HistoryTime to) const {
    std::vector<HistorySignalKey> keys;
    for (const auto& [key, track] : impl_->signals)
        if (track.pyramid.Any(from, to, [](const HistorySignalCell& cell) {
                // A loss of lock alone is no sign of the signal.
                return std::any_of(cell.stats.count.begin(), cell.stats.count.end(),
                                   [](uint16_t n) { return n > 0; });
            }))
            keys.push_back(key);
    return keys;
}

std::vector<HistorySatelliteKey> ReceiverHistory::Satellites(HistoryTime from, HistoryTime to) const {
    std::vector<HistorySatelliteKey> keys;
    for (const auto& [key, pyramid] : impl_->satellites)
        if (pyramid.Any(from, to, [](const HistorySkyCell&) { return true; })) keys.push_back(key);
    return keys;
}

std::vector<HistoryBucket> ReceiverHistory::SignalSeries(const HistorySignalKey& key, SignalQuantity quantity,
                                                         HistoryTime from, HistoryTime to,
                                                         int maxBuckets) const {
    const auto found = impl_->signals.find(key);
    if (found == impl_->signals.end()) return {};
    const int q = quantity == SignalQuantity::kCn0DbHz           ? kHistoryCn0
                  : quantity == SignalQuantity::kCodeMinusPhaseM ? kHistoryCodeMinusPhase
                                                                 : kHistoryLock;
    return Series(found->second.pyramid, from, to, maxBuckets, 0,
                  [q](const HistorySignalCell& cell) { return StatOf(cell.stats, q); });
}

std::vector<HistoryBucket> ReceiverHistory::FixSeries(FixQuantity quantity, HistoryTime from, HistoryTime to,
                                                      int maxBuckets) const {
    const int q = int(quantity);
    const EcefPoint shift = impl_->OriginFromReference();
    // Only east, north and up are moved to the reference; other quantities keep offset 0.
    const double offset = quantity == FixQuantity::kEastM    ? shift.x
                          : quantity == FixQuantity::kNorthM ? shift.y
                          : quantity == FixQuantity::kUpM    ? shift.z
                                                             : 0;
    return Series(impl_->fix, from, to, maxBuckets, offset,
                  [q](const HistoryFixCell& cell) { return StatOf(cell.stats, q); });
}

std::vector<HistoryBucket> ReceiverHistory::SatellitesUsedSeries(GnssSystem system, HistoryTime from,
                                                                 HistoryTime to, int maxBuckets) const {
    const auto found = impl_->used.find(system);
    if (found == impl_->used.end()) return {};
    return Series(found->second, from, to, maxBuckets, 0,
                  [](const HistoryCountCell& cell) { return StatOf(cell.stats, 0); });
}

std::vector<HistorySignalEvent> ReceiverHistory::SignalEvents(const HistorySignalKey& key, HistoryTime from,
                                                              HistoryTime to, int maxEvents) const {
    std::vector<HistorySignalEvent> events;
    const auto found = impl_->signals.find(key);
    // A bad range, a range wholly before 0 or a non-positive limit gives no events.
    if (found == impl_->signals.end() || maxEvents <= 0 || !(from <= to) || to < 0) return events;
    const auto& pyramid = found->second.pyramid;
    const int level = pyramid.FinestHolding(from);
    const double width = kHistoryLevels[size_t(level)].widthS;
    const auto first = HistoryPyramid<HistorySignalCell>::IndexOf(std::max(from, 0.0), level);
    const auto last = HistoryPyramid<HistorySignalCell>::IndexOf(to, level);
    // Latest first, so the latest are the ones kept; a loss of lock ends its bucket.
    pyramid.ForEachBackwards(level, first, last, [&](const auto& bucket) {
        // An event is dated at the start of its bucket.
        const double time = double(bucket.index) * width;
        if (bucket.cell.losses > 0) events.push_back({time, HistorySignalEvent::Kind::kLossOfLock});
        // A loss is pushed even at the limit, so the list can run one over; the resize after the
        // walk trims it.
        if (bucket.cell.slips > 0 && int(events.size()) < maxEvents)
            events.push_back({time, HistorySignalEvent::Kind::kSlip});
        // Returning false stops the backward walk once the limit is reached.
        return int(events.size()) < maxEvents;
    });
    if (int(events.size()) > maxEvents) events.resize(size_t(maxEvents));
    // Events are returned oldest first.
    std::reverse(events.begin(), events.end());
    return events;
}

std::vector<HistorySkySample> ReceiverHistory::SatelliteTrack(const HistorySatelliteKey& key,
                                                              HistoryTime from, HistoryTime to,
                                                              int maxPoints) const {
    std::vector<HistorySkySample> track;
    const auto found = impl_->satellites.find(key);
    if (found == impl_->satellites.end()) return track;
    EachGroup(found->second, from, to, maxPoints, [&](const auto& buckets, double width) {
        const auto& last = *buckets.back();
        HistorySkySample sample;
        // Each group gives one point: its last bucket's position, timed at that bucket's start
        // plus its offset.
        sample.time = double(last.index) * width + last.cell.offsetS;
        sample.azimuthDeg = last.cell.azimuthDeg;
        sample.elevationDeg = last.cell.elevationDeg;
        for (const auto* bucket : buckets)
            if (!std::isnan(bucket->cell.cn0DbHz) && !(bucket->cell.cn0DbHz <= sample.cn0DbHz.value_or(-1)))
                sample.cn0DbHz = bucket->cell.cn0DbHz;
        track.push_back(sample);
    });
    return track;
}

std::vector<HistoryFixSample> ReceiverHistory::FixSamples(HistoryTime from, HistoryTime to,
                                                          int maxPoints) const {
    std::vector<HistoryFixSample> samples;
    const EcefPoint shift = impl_->OriginFromReference();
    EachGroup(impl_->fix, from, to, maxPoints, [&](const auto& buckets, double width) {
        const auto& last = *buckets.back();
        HistoryFixSample sample;
        sample.time = double(last.index) * width + last.cell.offsetS;
        // Stored values are from the origin; the shift moves them to the reference.
        sample.eastM = last.cell.east + shift.x;
        sample.northM = last.cell.north + shift.y;
        sample.upM = last.cell.up + shift.z;
        sample.kind = SolutionKind(last.cell.kind);
        samples.push_back(sample);
    });
    return samples;
}

std::optional<HistoryReference> ReceiverHistory::Reference() const {
    // Without a reference, the origin is reported.
    return impl_->reference ? impl_->reference : impl_->origin;
}

void ReceiverHistory::SetReference(const HistoryReference& reference) {
    impl_->reference = reference;
    // An origin already taken from the first fix stays put, so stored values need no rewrite;
    // queries apply the shift instead.
    if (!impl_->origin) impl_->SetOrigin(reference);
}

size_t ReceiverHistory::MemoryBytes() const {
    const Impl& d = *impl_;
    // An estimate: map nodes are counted at a fixed overhead beside their keys, and vectors by
    // capacity.
    size_t bytes = sizeof(Impl) + d.fix.MemoryBytes();
    for (const auto& [key, track] : d.signals)
        bytes += kMapNodeBytes + sizeof(key) + track.pyramid.MemoryBytes();
    for (const auto& [key, pyramid] : d.satellites)
        bytes += kMapNodeBytes + sizeof(key) + pyramid.MemoryBytes();
    for (const auto& [key, pyramid] : d.used) bytes += kMapNodeBytes + sizeof(key) + pyramid.MemoryBytes();
    bytes += (d.active.capacity() + d.nextActive.capacity()) * sizeof(Impl::SignalTrack*) +
             d.strongest.capacity() * sizeof(d.strongest[0]) +
             (d.placed.capacity() + d.nextPlaced.capacity()) * sizeof(d.placed[0]);
    return bytes;
}
