#pragma once

#include <cstddef>
#include <optional>
#include <vector>

// What lies under the pointer: the nearest of a chart's points.
struct ChartPoint {
    double x = 0, y = 0;
};

// The index of the time nearest t in ascending times; none when empty.
std::optional<size_t> NearestTime(const std::vector<double>& ascendingTimes, double t);

// The index of the point nearest (x, y), if within maxDistance; none otherwise. Coordinates in the
// same units (pixels on the chart).
std::optional<size_t> NearestPoint(const std::vector<ChartPoint>& points, ChartPoint at, double maxDistance);
