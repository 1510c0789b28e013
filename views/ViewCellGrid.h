#pragma once
// What a view's report list shows after an update, apart from any widget: the rows, the cells
// the update wrote (with their own colours where they have them) and the columns' shading.
// A cell the update did not write is shown empty.

#include <cstdint>
#include <string>
#include <vector>

class ViewCellGrid {
  public:
    struct Cell {
        std::string text;
        bool written = false;
        bool colored = false;
        uint32_t textColor = 0;
        uint32_t background = 0;
    };
    struct ColumnShade {
        int column;
        uint32_t textColor;
        uint32_t background;
    };

    ViewCellGrid(int rows, int columns);

    int RowCount() const { return int(cells_.size()); }
    int ColumnCount() const { return columns_; }
    // New rows come empty; the cells of the rows kept stay.
    void SetRowCount(int rows);
    // Every cell back to unwritten and uncoloured.
    void ClearCells();

    // Writes outside the grid are ignored.
    void Write(int row, int column, std::string text);
    void Color(int row, int column, uint32_t textColor, uint32_t background);
    // An empty cell outside the grid.
    const Cell& At(int row, int column) const;

    void ShadeColumns(int first, int last, uint32_t textColor, uint32_t background);
    const std::vector<ColumnShade>& Shading() const { return shading_; }
    // The background the column's shading gives it; white without shading.
    uint32_t ColumnBackground(int column) const;

  private:
    Cell* Find(int row, int column);

    int columns_;
    std::vector<std::vector<Cell>> cells_;
    std::vector<ColumnShade> shading_;
};
