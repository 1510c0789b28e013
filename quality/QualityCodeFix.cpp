/*
 * Computes a single-epoch position by iterated linearised least squares. One pseudorange per
 * satellite is gathered. Each iteration rebuilds four-by-four normal equations around the current
 * estimate from the satellite positions and clocks the sky gives at transmit time, then solves
 * them with Solve4 and applies the correction. The estimate starts at the Earth's centre with a
 * zero receiver clock, and a settled solution is kept only within a plausible radius.
 */
#include "quality/QualityCodeFix.h"

#include <cmath>
#include <utility>
#include <vector>

#include "message/GlonassChannelTable.h"
#include "quality/QualitySky.h"

namespace {

constexpr double kEarthRotationRadS = 7.2921151467e-5;
// At most ten steps; a position step under one millimetre counts as settled.
constexpr int kIterations = 10;
constexpr double kSettledM = 1e-3;
// A position further than this from the Earth's centre, or nearer, is no receiver's.
constexpr double kLowestRadiusM = 6.0e6;
constexpr double kHighestRadiusM = 7.0e6;

struct Range {
    QualitySatellite satellite;
    double pseudorangeM;
};

// Solves the 4x4 system a x = b in place; false when singular.
bool Solve4(double a[4][4], double b[4]) {
    // Gauss-Jordan elimination with partial pivoting: each column takes the row of largest
    // magnitude as pivot and is cleared from every other row, leaving a diagonal that the final
    // loop divides out.
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row) {
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
        }
        // A pivot below 1e-12 means the geometry gives no unique solution.
        if (std::fabs(a[pivot][col]) < 1e-12) return false;
        for (int k = 0; k < 4; ++k) std::swap(a[col][k], a[pivot][k]);
        std::swap(b[col], b[pivot]);
        for (int row = 0; row < 4; ++row) {
            if (row == col) continue;
            const double factor = a[row][col] / a[col][col];
            for (int k = col; k < 4; ++k) a[row][k] -= factor * a[col][k];
            b[row] -= factor * b[col];
        }
    }
    for (int i = 0; i < 4; ++i) b[i] /= a[i][i];
    return true;
}

}  // namespace

std::optional<EcefPoint> QualityCodeFix(const RinexObservationEpoch& epoch, const QualitySky& sky) {
    std::vector<Range> ranges;
    for (const RinexObservedSignal& signal : epoch.signals) {
        if (!signal.pseudorangeM) continue;
        const QualitySatellite satellite{signal.system, signal.prn};
        // Only the first pseudorange of each consecutive run of one satellite's signals is kept.
        if (!ranges.empty() && ranges.back().satellite == satellite) continue;
        ranges.push_back({satellite, *signal.pseudorangeM});
    }
    double x[4] = {0, 0, 0, 0};  // position and clock, m
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        double normal[4][4] = {};
        double right[4] = {};
        int used = 0;
        for (const Range& range : ranges) {
            // Transmit time is receive time less the travel time the pseudorange implies: 20,000
            // km gives about 66.7 ms.
            const double sent = epoch.gpsSeconds - range.pseudorangeM / kGnssSpeedOfLight;
            const std::optional<EcefPoint> position = sky.Position(range.satellite, sent);
            const std::optional<double> clock = sky.ClockOffsetS(range.satellite, sent);
            if (!position || !clock) continue;
            // The Earth turns while the signal travels.
            const double travel = range.pseudorangeM / kGnssSpeedOfLight;
            // The satellite is rotated about the z axis by the Earth's turn during travel: 7.29e-5
            // rad/s times 0.067 s is about 4.9e-6 rad, some 130 m at 26,000 km.
            const double turn = kEarthRotationRadS * travel;
            const double sx = position->x * std::cos(turn) + position->y * std::sin(turn);
            const double sy = -position->x * std::sin(turn) + position->y * std::cos(turn);
            const double sz = position->z;
            const double dx = sx - x[0], dy = sy - x[1], dz = sz - x[2];
            const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (distance <= 0) continue;
            // The design row is the negated unit vector toward the satellite, plus 1 for the
            // receiver clock in metres.
            const double row[4] = {-dx / distance, -dy / distance, -dz / distance, 1.0};
            // Observed minus computed: the satellite clock offset, in metres, is added to the
            // pseudorange before it is compared with the geometric range plus the receiver clock.
            const double residual = range.pseudorangeM + *clock * kGnssSpeedOfLight - (distance + x[3]);
            for (int i = 0; i < 4; ++i) {
                right[i] += row[i] * residual;
                for (int k = 0; k < 4; ++k) normal[i][k] += row[i] * row[k];
            }
            ++used;
        }
        // Fewer than four usable satellites, or a singular system, ends the fix with none.
        if (used < 4 || !Solve4(normal, right)) return std::nullopt;
        for (int i = 0; i < 4; ++i) x[i] += right[i];
        if (std::sqrt(right[0] * right[0] + right[1] * right[1] + right[2] * right[2]) < kSettledM) {
            const double radius = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
            // A solution that settles inside the Earth or far above it is rejected.
            if (radius < kLowestRadiusM || radius > kHighestRadiusM) return std::nullopt;
            return EcefPoint{x[0], x[1], x[2]};
        }
    }
    return std::nullopt;
}
