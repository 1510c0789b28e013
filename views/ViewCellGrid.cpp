/*
 * Keeps a rows-by-columns table of cells and a list of column shades. Write and Color go through
 * Find, so any out-of-range position is dropped silently, and At returns a shared empty cell for
 * it.
 */
#include "views/ViewCellGrid.h"

#include <utility>

#include "widgets/ColorRef.h"

ViewCellGrid::ViewCellGrid(int rows, int columns)
    : columns_(columns), cells_(size_t(rows > 0 ? rows : 0), std::vector<Cell>(size_t(columns))) {}

void ViewCellGrid::SetRowCount(int rows) {
    cells_.resize(size_t(rows > 0 ? rows : 0), std::vector<Cell>(size_t(columns_)));
}

void ViewCellGrid::ClearCells() {
    for (auto& row : cells_)
        for (Cell& cell : row) cell = Cell{};
}

ViewCellGrid::Cell* ViewCellGrid::Find(int row, int column) {
    if (row < 0 || row >= RowCount() || column < 0 || column >= columns_) return nullptr;
    return &cells_[size_t(row)][size_t(column)];
}

void ViewCellGrid::Write(int row, int column, std::string text) {
    if (Cell* cell = Find(row, column)) {
        cell->text = std::move(text);
        cell->written = true;
    }
}

void ViewCellGrid::Color(int row, int column, uint32_t textColor, uint32_t background) {
    if (Cell* cell = Find(row, column)) {
        cell->colored = true;
        cell->textColor = textColor;
        cell->background = background;
    }
}

const ViewCellGrid::Cell& ViewCellGrid::At(int row, int column) const {
    // One static empty cell serves every out-of-range read, so callers always get a reference they
    // can read.
    static const Cell kEmpty;
    if (row < 0 || row >= RowCount() || column < 0 || column >= columns_) return kEmpty;
    return cells_[size_t(row)][size_t(column)];
}

void ViewCellGrid::ShadeColumns(int first, int last, uint32_t textColor, uint32_t background) {
    // Shades are appended, never replaced; when first is greater than last, nothing is added.
    for (int column = first; column <= last; ++column) shading_.push_back({column, textColor, background});
}

uint32_t ViewCellGrid::ColumnBackground(int column) const {
    // The first shade added for a column wins, because the search stops at the first match.
    for (const ColumnShade& shade : shading_)
        if (shade.column == column) return shade.background;
    return ColorRef::kWhite;
}
