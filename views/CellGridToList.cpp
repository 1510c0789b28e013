/*
 * Copies a ViewCellGrid into a CListCtrlEx. It first matches the row count by adding or removing
 * rows at the end. Then, inside one cell-update pass, it drops the old cell colours, applies the
 * grid's column shading again and writes each cell's text and colour, closing with
 * ClearStaleCells.
 */
#include "views/CellGridToList.h"

#include "views/ViewCellGrid.h"
#include "widgets/CListCtrlEx.h"

void CellGridToList::Show(const ViewCellGrid& grid, CListCtrlEx& list) {
    while (list.GetItemCount() < grid.RowCount()) list.InsertItem(list.GetItemCount(), QString());
    while (list.GetItemCount() > grid.RowCount()) list.DeleteItem(list.GetItemCount() - 1);
    list.BeginCellUpdate();
    // Old per-cell colours are removed before the shading is applied, so a cell coloured in the
    // last pass does not keep its colour.
    list.RemoveAllCellColors();
    for (const ViewCellGrid::ColumnShade& shade : grid.Shading())
        list.SetColumnColor(shade.column, shade.textColor, shade.background);
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int column = 0; column < grid.ColumnCount(); ++column) {
            const ViewCellGrid::Cell& cell = grid.At(row, column);
            // Only cells the grid marks as written get text, and only coloured cells get their own
            // colour over the column shading.
            if (cell.written) list.FormatItemText(row, column, "%s", cell.text.c_str());
            if (cell.colored) list.SetCellColor(row, column, cell.textColor, cell.background);
        }
    }
    list.ClearStaleCells();
}
