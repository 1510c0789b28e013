/*
 * Computes the horizontal spread of east/north fixes about either their mean or the origin, using
 * linearly interpolated percentiles of their sorted distances from that centre.
 */
#include "charts/PositionStatistics.h"

#include <algorithm>
#include <cmath>

double PercentileOfSorted(const std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) return 0;
    // Position runs from 0 to size - 1: five values at 0.95 give 3.8, so the result is 0.2 ×
    // sorted[3] + 0.8 × sorted[4]. A single value makes above equal to below.
    const double position = std::clamp(fraction, 0.0, 1.0) * double(sorted.size() - 1);
    const size_t below = size_t(std::floor(position));
    const size_t above = std::min(below + 1, sorted.size() - 1);
    const double weight = position - double(below);
    return sorted[below] * (1 - weight) + sorted[above] * weight;
}

PositionSpread SpreadOf(const std::vector<EastNorth>& points, SpreadCentre centre) {
    PositionSpread spread;
    std::vector<EastNorth> finite;
    finite.reserve(points.size());
    for (const EastNorth& point : points)
        if (std::isfinite(point.eastM) && std::isfinite(point.northM)) finite.push_back(point);
    if (finite.empty()) return spread;
    double sumEast = 0, sumNorth = 0;
    for (const EastNorth& point : finite) {
        sumEast += point.eastM;
        sumNorth += point.northM;
    }
    spread.count = int(finite.size());
    spread.meanEastM = sumEast / spread.count;
    spread.meanNorthM = sumNorth / spread.count;
    // With kReference the centre stays at the origin 0, 0.
    if (centre == SpreadCentre::kMean) {
        spread.centreEastM = spread.meanEastM;
        spread.centreNorthM = spread.meanNorthM;
    }
    std::vector<double> distances;
    distances.reserve(finite.size());
    double sumSquares = 0;
    for (const EastNorth& point : finite) {
        const double de = point.eastM - spread.centreEastM;
        const double dn = point.northM - spread.centreNorthM;
        sumSquares += de * de + dn * dn;
        distances.push_back(std::sqrt(de * de + dn * dn));
    }
    std::sort(distances.begin(), distances.end());
    spread.cep50M = PercentileOfSorted(distances, 0.50);
    spread.cep95M = PercentileOfSorted(distances, 0.95);
    // Fixes at (3, 4) and (-3, -4) about their mean are 5 m and 5 m away, which gives a CEP50 of 5
    // m and a 2DRMS of 2 × √25 = 10 m.
    spread.drms2M = 2 * std::sqrt(sumSquares / spread.count);
    return spread;
}
