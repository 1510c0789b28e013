/*
 * Accumulates a sum and a count per 5° sky cell in two flat arrays indexed elevation *
 * kAzimuthCells + azimuth, and reports means on demand. Add and CellAt both go through IndexOf, so
 * a direction maps to the same cell when values are added and when they are looked up.
 */
#include "charts/SkyCellGrid.h"

#include <algorithm>
#include <cmath>

SkyCellGrid::SkyCellGrid() : sums_(kAzimuthCells * kElevationCells, 0.0), counts_(kAzimuthCells * kElevationCells, 0) {}

bool SkyCellGrid::IndexOf(double azimuthDeg, double elevationDeg, int& azimuth, int& elevation) {
    if (!std::isfinite(azimuthDeg) || !std::isfinite(elevationDeg)) return false;
    if (elevationDeg < 0 || elevationDeg > 90) return false;
    // Azimuths up to one turn either side of 0..360 are accepted and then wrapped: -10° becomes
    // 350°, which is cell 70.
    if (azimuthDeg < -360 || azimuthDeg > 720) return false;
    const double wrapped = std::fmod(std::fmod(azimuthDeg, 360.0) + 360.0, 360.0);
    azimuth = std::min(kAzimuthCells - 1, int(wrapped / kCellDeg));
    // Elevation 90 gives index 18, which is clamped into the top cell, 17.
    elevation = std::min(kElevationCells - 1, int(elevationDeg / kCellDeg));
    return true;
}

bool SkyCellGrid::Add(double azimuthDeg, double elevationDeg, double value) {
    int azimuth = 0, elevation = 0;
    if (!std::isfinite(value) || !IndexOf(azimuthDeg, elevationDeg, azimuth, elevation)) return false;
    const int index = elevation * kAzimuthCells + azimuth;
    sums_[index] += value;
    ++counts_[index];
    return true;
}

void SkyCellGrid::Clear() {
    std::fill(sums_.begin(), sums_.end(), 0.0);
    std::fill(counts_.begin(), counts_.end(), 0);
}

std::vector<SkyCellGrid::Cell> SkyCellGrid::Cells() const {
    std::vector<Cell> cells;
    for (int elevation = 0; elevation < kElevationCells; ++elevation)
        for (int azimuth = 0; azimuth < kAzimuthCells; ++azimuth) {
            const int index = elevation * kAzimuthCells + azimuth;
            // Empty cells are skipped, so no mean here divides by a zero count.
            if (counts_[index] > 0) cells.push_back({azimuth, elevation, sums_[index] / counts_[index], counts_[index]});
        }
    return cells;
}

std::optional<SkyCellGrid::Cell> SkyCellGrid::CellAt(double azimuthDeg, double elevationDeg) const {
    int azimuth = 0, elevation = 0;
    if (!IndexOf(azimuthDeg, elevationDeg, azimuth, elevation)) return std::nullopt;
    const int index = elevation * kAzimuthCells + azimuth;
    // An empty cell counts as no cell, as in Cells.
    if (counts_[index] == 0) return std::nullopt;
    return Cell{azimuth, elevation, sums_[index] / counts_[index], counts_[index]};
}
