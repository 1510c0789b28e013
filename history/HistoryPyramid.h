#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "history/HistoryRing.h"

// The levels every series keeps: buckets aligned to whole multiples of their width since the GPS
// epoch, each level holding a window of its latest buckets. The finest holds the last half hour at
// one second, the coarsest the whole day; a bucket takes every sample that falls in it, so a fast
// receiver fills no more buckets than a slow one.
struct HistoryLevel {
    double widthS;
    uint32_t buckets;
};
inline constexpr double kHistoryRetentionS = 24 * 3600.0;
inline constexpr std::array<HistoryLevel, 4> kHistoryLevels = {{
    {1, 2048},   // 34 min
    {4, 2048},   // 2.3 h
    {16, 2048},  // 9.1 h
    {64, 1351},  // 24 h and a bucket
}};
inline constexpr int kHistoryLevelCount = int(kHistoryLevels.size());
// Whole powers of two of a second, each a multiple of the one before, which Add relies on.
static_assert([] {
    for (size_t l = 0; l < kHistoryLevels.size(); ++l)
        if (kHistoryLevels[l].widthS != (l == 0 ? 1 : 4 * kHistoryLevels[l - 1].widthS)) return false;
    return true;
}());

// Which level buckets a query reads and how they are grouped into the buckets it returns: level
// indices first..last, in groups of `group` from `origin`. The origin is 0 (groups aligned to whole
// multiples of their size, so a chart that follows the data gets the same buckets on each redraw)
// unless one bucket is asked for.
struct HistoryGrid {
    int level = 0;
    uint64_t first = 0;
    uint64_t last = 0;
    uint64_t group = 1;
    uint64_t origin = 0;

    double LevelWidth() const { return kHistoryLevels[size_t(level)].widthS; }
    uint64_t GroupOf(uint64_t index) const { return (index - origin) / group; }
    double GroupStart(uint64_t groupIndex) const {
        return double(origin + groupIndex * group) * LevelWidth();
    }
    double GroupEnd(uint64_t groupIndex) const { return GroupStart(groupIndex + 1); }
};

// One series (or several that share their times) as a pyramid of levels of Cells. A Cell has
// Add(offsetS, sample), where offsetS is the sample's time from its bucket's start.
template <typename Cell>
class HistoryPyramid {
  public:
    struct Bucket {
        uint32_t index = 0;  // the bucket's start over the level's width
        Cell cell{};
    };
    using Ring = HistoryRing<Bucket>;

    HistoryPyramid()
        : levels_{Ring(kHistoryLevels[0].buckets), Ring(kHistoryLevels[1].buckets),
                  Ring(kHistoryLevels[2].buckets), Ring(kHistoryLevels[3].buckets)} {
        coveredFrom_.fill(-std::numeric_limits<double>::infinity());
    }

    // Times are GPS seconds, finite, 0 or more, in order (an earlier one lands in the bucket
    // being filled).
    template <typename Sample>
    void Add(double time, const Sample& sample) {
        // Widths are powers of two, each a multiple of the one before: a time in the finest bucket
        // being filled is in the bucket being filled of every level.
        const Ring& finest = levels_[0];
        if (!finest.Empty() && finest.Back().index == IndexOf(time, 0)) {
            for (int l = 0; l < kHistoryLevelCount; ++l) {
                Bucket& bucket = levels_[size_t(l)].Back();
                bucket.cell.Add(float(time - double(bucket.index) * kHistoryLevels[size_t(l)].widthS),
                                sample);
            }
            last_ = time;
            return;
        }
        for (int l = 0; l < kHistoryLevelCount; ++l) {
            const double width = kHistoryLevels[size_t(l)].widthS;
            const uint32_t index = IndexOf(time, l);
            Ring& ring = levels_[size_t(l)];
            if (ring.Empty() || ring.Back().index < index) {
                while (!ring.Empty() && uint64_t(ring.Front().index) + ring.Limit() <= index) {
                    coveredFrom_[size_t(l)] = double(uint64_t(ring.Front().index) + 1) * width;
                    ring.PopFront();
                }
                ring.PushBack(Bucket{index, Cell{}});
            }
            Bucket& bucket = ring.Back();
            bucket.cell.Add(float(time - double(bucket.index) * width), sample);
        }
        last_ = time;
    }

    bool Empty() const { return levels_[0].Empty() && levels_[kHistoryLevelCount - 1].Empty(); }
    double LastTime() const { return last_; }
    const Ring& Level(int l) const { return levels_[size_t(l)]; }

    // The level for maxBuckets over [from, to]: the coarsest whose width fits the asked bucket,
    // else a coarser one where the finer ones no longer hold `from`; none for no buckets or an
    // empty span.
    std::optional<HistoryGrid> Grid(double from, double to, int maxBuckets) const {
        if (!(maxBuckets > 0) || !(from <= to) || !std::isfinite(from) || !std::isfinite(to) || to < 0)
            return std::nullopt;
        from = std::max(from, 0.0);
        const double asked = (to - from) / maxBuckets;
        int level = 0;
        while (level + 1 < kHistoryLevelCount && kHistoryLevels[size_t(level) + 1].widthS <= asked) ++level;
        while (level + 1 < kHistoryLevelCount && from < coveredFrom_[size_t(level)]) ++level;
        return GridAt(level, from, to, maxBuckets);
    }

    // The finest level that still holds everything from `from` on.
    int FinestHolding(double from) const {
        int level = 0;
        while (level + 1 < kHistoryLevelCount && from < coveredFrom_[size_t(level)]) ++level;
        return level;
    }

    // Calls f(bucket) for each bucket of the level with an index in [first, last], in order.
    template <typename F>
    void ForEach(int level, uint64_t first, uint64_t last, F&& f) const {
        const Ring& ring = levels_[size_t(level)];
        for (size_t i = LowerBound(ring, first); i < ring.Size() && ring[i].index <= last; ++i) f(ring[i]);
    }
    // The same from the last backwards, while f returns true.
    template <typename F>
    void ForEachBackwards(int level, uint64_t first, uint64_t last, F&& f) const {
        const Ring& ring = levels_[size_t(level)];
        for (size_t i = LowerBound(ring, last + 1); i > 0 && ring[i - 1].index >= first; --i)
            if (!f(ring[i - 1])) return;
    }

    // Whether a bucket that overlaps [from, to] holds a cell that counts.
    template <typename Counts>
    bool Any(double from, double to, Counts counts) const {
        if (!(from <= to) || to < 0) return false;
        const int level = FinestHolding(from);
        bool any = false;
        ForEach(level, IndexOf(std::max(from, 0.0), level), IndexOf(to, level),
                [&](const Bucket& bucket) { any = any || counts(bucket.cell); });
        return any;
    }

    size_t MemoryBytes() const {
        size_t bytes = sizeof(*this);
        for (const Ring& ring : levels_) bytes += ring.CapacityBytes();
        return bytes;
    }

    static uint32_t IndexOf(double time, int level) {
        // Widths are powers of two: times their inverse is exactly the quotient, and a positive
        // quotient's floor is its truncation.
        const double index = time * kInverseWidths[size_t(level)];
        return !(index >= 1) ? 0 : index >= double(UINT32_MAX) ? UINT32_MAX : uint32_t(index);
    }

  private:
    static constexpr std::array<double, kHistoryLevelCount> kInverseWidths = [] {
        std::array<double, kHistoryLevelCount> inverse{};
        for (size_t l = 0; l < inverse.size(); ++l) inverse[l] = 1 / kHistoryLevels[l].widthS;
        return inverse;
    }();

    static HistoryGrid GridAt(int level, double from, double to, int maxBuckets) {
        HistoryGrid grid;
        grid.level = level;
        grid.first = IndexOf(from, level);
        grid.last = IndexOf(to, level);
        const uint64_t count = grid.last - grid.first + 1;
        const auto groups = [&] { return grid.GroupOf(grid.last) - grid.GroupOf(grid.first) + 1; };
        if (maxBuckets == 1) {
            grid.origin = grid.first;
            grid.group = count;
        } else {
            // Aligned groups may straddle one more than count / group: then a size for one fewer.
            grid.group = (count + uint64_t(maxBuckets) - 1) / uint64_t(maxBuckets);
            if (groups() > uint64_t(maxBuckets))
                grid.group = (count + uint64_t(maxBuckets) - 2) / uint64_t(maxBuckets - 1);
        }
        // Whole groups are read, so each bucket returned holds all its time.
        grid.first = grid.origin + grid.GroupOf(grid.first) * grid.group;
        grid.last = grid.origin + (grid.GroupOf(grid.last) + 1) * grid.group - 1;
        return grid;
    }

    static size_t LowerBound(const Ring& ring, uint64_t index) {
        size_t low = 0, high = ring.Size();
        while (low < high) {
            const size_t mid = (low + high) / 2;
            if (ring[mid].index < index)
                low = mid + 1;
            else
                high = mid;
        }
        return low;
    }

    std::array<Ring, kHistoryLevelCount> levels_;
    // Per level: the time from which it holds every bucket (before it, buckets were dropped).
    std::array<double, kHistoryLevelCount> coveredFrom_;
    double last_ = 0;
};
