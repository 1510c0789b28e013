#pragma once

#include <vector>

// Horizontal spread of fixes (east, north in metres) about a centre: the mean of the fixes, or
// the reference they are measured from (the base position, at 0, 0).
struct PositionSpread {
    double centreEastM = 0, centreNorthM = 0;
    int count = 0;
    double cep50M = 0;    // radius holding half of the fixes
    double cep95M = 0;    // radius holding 95 % of them
    double drms2M = 0;    // 2DRMS: twice the root mean square of the distances
    double meanEastM = 0, meanNorthM = 0;
};

enum class SpreadCentre { kMean, kReference };

struct EastNorth {
    double eastM = 0, northM = 0;
};

// Non-finite points are left out; no points give a spread of count 0.
PositionSpread SpreadOf(const std::vector<EastNorth>& points, SpreadCentre centre);

// The p-th fraction (0..1) of sorted values, linearly interpolated between neighbours.
double PercentileOfSorted(const std::vector<double>& sorted, double fraction);
