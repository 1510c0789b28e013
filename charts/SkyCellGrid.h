#pragma once

#include <optional>
#include <vector>

// Means of a value per 5° x 5° cell of azimuth (0-360, clockwise from north) and elevation (0-90).
class SkyCellGrid {
  public:
    static constexpr double kCellDeg = 5.0;
    static constexpr int kAzimuthCells = 72;
    static constexpr int kElevationCells = 18;

    struct Cell {
        int azimuthIndex;  // the cell covers [index * 5°, index * 5° + 5°)
        int elevationIndex;
        double mean;
        int count;
    };

    SkyCellGrid();
    // Out-of-range or non-finite values are dropped (false); azimuth wraps, elevation 90 falls in the top cell.
    bool Add(double azimuthDeg, double elevationDeg, double value);
    void Clear();
    // The cells with at least one value, by elevation then azimuth.
    std::vector<Cell> Cells() const;
    // The cell holding a direction; none when it holds no value or the direction is out of range.
    std::optional<Cell> CellAt(double azimuthDeg, double elevationDeg) const;

  private:
    static bool IndexOf(double azimuthDeg, double elevationDeg, int& azimuth, int& elevation);
    std::vector<double> sums_;
    std::vector<int> counts_;
};
