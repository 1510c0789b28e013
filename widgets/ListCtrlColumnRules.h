#pragma once
// Range checks and the width rules of hiding and showing report-list columns. A hidden column is
// one of width 0 or less.

#include <optional>

class ListCtrlColumnRules {
  public:
    static bool IsColumn(int column, int columnCount);
    static bool IsCell(int row, int column, int rowCount, int columnCount);
    // The width HideColumn gives a column: 0 for a valid, visible column; nothing otherwise.
    static std::optional<int> HideWidth(int column, int columnCount, int width);
    // The width ShowColumn gives a column: requested for a valid, hidden column; nothing otherwise.
    static std::optional<int> ShowWidth(int column, int columnCount, int width, int requested);
};
