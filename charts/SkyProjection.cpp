/*
 * Maps a sky direction to a point of the unit plot and back. The radius falls linearly with
 * elevation, and azimuth turns clockwise from north on screen.
 */
#include "charts/SkyProjection.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kDegToRad = M_PI / 180.0;
}

SkyXY ProjectSky(double azimuthDeg, double elevationDeg) {
    // The elevation is clamped first, so a direction below the horizon lands on it. An elevation
    // of 30° gives radius 60/90 ≈ 0.667.
    const double radius = (90.0 - std::clamp(elevationDeg, 0.0, 90.0)) / 90.0;
    return {radius * std::sin(azimuthDeg * kDegToRad), -radius * std::cos(azimuthDeg * kDegToRad)};
}

bool UnprojectSky(SkyXY point, double& azimuthDeg, double& elevationDeg) {
    const double radius = std::hypot(point.x, point.y);
    if (!std::isfinite(radius) || radius > 1.0) return false;
    elevationDeg = 90.0 * (1.0 - radius);
    azimuthDeg = radius > 0 ? std::atan2(point.x, -point.y) / kDegToRad : 0.0;
    if (azimuthDeg < 0) azimuthDeg += 360.0;
    return true;
}
