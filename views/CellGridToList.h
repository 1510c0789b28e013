#pragma once
// Puts a ViewCellGrid into a report list as one cell-update pass: the column shading again, the
// written cells with their colours, and the cells of the previous pass left empty.

class CListCtrlEx;
class ViewCellGrid;

class CellGridToList {
  public:
    // The list takes the grid's row count (rows added or removed at the end).
    static void Show(const ViewCellGrid& grid, CListCtrlEx& list);
};
