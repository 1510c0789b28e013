#include "charts/ChartHover.h"

#include <algorithm>
#include <cmath>

std::optional<size_t> NearestTime(const std::vector<double>& ascendingTimes, double t) {
    if (ascendingTimes.empty() || !std::isfinite(t)) return std::nullopt;
    const auto after = std::lower_bound(ascendingTimes.begin(), ascendingTimes.end(), t);
    if (after == ascendingTimes.begin()) return 0;
    if (after == ascendingTimes.end()) return ascendingTimes.size() - 1;
    const auto before = after - 1;
    return size_t((t - *before <= *after - t ? before : after) - ascendingTimes.begin());
}

std::optional<size_t> NearestPoint(const std::vector<ChartPoint>& points, ChartPoint at, double maxDistance) {
    std::optional<size_t> nearest;
    double best = maxDistance * maxDistance;
    for (size_t i = 0; i < points.size(); ++i) {
        const double dx = points[i].x - at.x, dy = points[i].y - at.y;
        const double squared = dx * dx + dy * dy;
        if (squared <= best) {
            best = squared;
            nearest = i;
        }
    }
    return nearest;
}
