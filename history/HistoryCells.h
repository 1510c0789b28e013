#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// What one bucket of a level keeps. Kept small: a day of a hundred signals is a few hundred
// thousand of them.

// Minimum, maximum, running mean and count of N quantities that share their times.
template <int N>
struct HistoryStats {
    std::array<float, N> min{}, max{}, mean{};
    std::array<uint16_t, N> count{};

    void Add(int i, float value) {
        const size_t q = size_t(i);
        if (count[q] == 0) {
            min[q] = max[q] = mean[q] = value;
            count[q] = 1;
            return;
        }
        min[q] = std::min(min[q], value);
        max[q] = std::max(max[q], value);
        // Past the count's range a sample still moves the extremes, and the mean by its last weight.
        if (count[q] < UINT16_MAX) ++count[q];
        mean[q] += (value - mean[q]) / float(count[q]);
    }
    template <size_t M>
    void AddAll(const std::array<std::optional<float>, M>& values) {
        static_assert(M == size_t(N));
        for (size_t q = 0; q < M; ++q)
            if (values[q]) Add(int(q), *values[q]);
    }
};

// A signal's C/N0, code minus phase and lock time, with the slips and losses of lock in the bucket.
enum HistorySignalValue { kHistoryCn0, kHistoryCodeMinusPhase, kHistoryLock, kHistorySignalValues };
struct HistorySignalSample {
    std::array<std::optional<float>, kHistorySignalValues> values;
    bool slip = false;
    bool lostLock = false;
};
struct HistorySignalCell {
    HistoryStats<kHistorySignalValues> stats;
    uint16_t slips = 0;
    uint16_t losses = 0;

    void Add(float, const HistorySignalSample& sample) {
        stats.AddAll(sample.values);
        if (sample.slip && slips < UINT16_MAX) ++slips;
        if (sample.lostLock && losses < UINT16_MAX) ++losses;
    }
};

// A satellite's place in the sky: its last sample in the bucket, and the strongest C/N0 of any of
// its signals there (NaN: none).
struct HistorySkySampleIn {
    float azimuthDeg = 0;
    float elevationDeg = 0;
    std::optional<float> cn0DbHz;
};
struct HistorySkyCell {
    float offsetS = 0;
    float azimuthDeg = 0;
    float elevationDeg = 0;
    float cn0DbHz = std::numeric_limits<float>::quiet_NaN();

    void Add(float offset, const HistorySkySampleIn& sample) {
        offsetS = offset;
        azimuthDeg = sample.azimuthDeg;
        elevationDeg = sample.elevationDeg;
        if (sample.cn0DbHz && !(*sample.cn0DbHz <= cn0DbHz)) cn0DbHz = *sample.cn0DbHz;
    }
};

// The fix's values (east, north, up from the history's origin, DOPs, satellites used, clock bias)
// and its last position in the bucket with its kind, for the scatter.
inline constexpr int kHistoryFixValues = 8;
struct HistoryFixSampleIn {
    std::array<std::optional<float>, kHistoryFixValues> values;  // in FixQuantity's order
    uint8_t kind = 0;
};
struct HistoryFixCell {
    HistoryStats<kHistoryFixValues> stats;
    float offsetS = 0;
    float east = 0, north = 0, up = 0;
    uint8_t kind = 0;

    void Add(float offset, const HistoryFixSampleIn& sample) {
        stats.AddAll(sample.values);
        offsetS = offset;
        east = sample.values[0].value_or(0);
        north = sample.values[1].value_or(0);
        up = sample.values[2].value_or(0);
        kind = sample.kind;
    }
};

// One count over time (satellites used by one system).
struct HistoryCountCell {
    HistoryStats<1> stats;

    void Add(float, float value) { stats.Add(0, value); }
};
