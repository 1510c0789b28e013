#pragma once
// A report list whose columns and single cells can carry their own text and background colours,
// and which can empty the cells that an update pass did not write again. A view rewrites its
// table with BeginCellUpdate, FormatItemText for the cells it has data for, and ClearStaleCells.

#include <QString>
#include <QTableView>
#include <cstdint>

#include "widgets/ListCtrlCellColors.h"
#include "widgets/ListCtrlCellTracker.h"

class ListCtrlModel;

class CListCtrlEx : public QTableView {
    Q_OBJECT

  public:
    // Column text alignment, with the list view's format values.
    enum ColumnFormat { kFormatLeft = 0, kFormatRight = 1, kFormatCenter = 2 };
    // SetColumnWidth: fit the column to its cells, or to its cells and heading.
    static constexpr int kAutoSize = -1;
    static constexpr int kAutoSizeUseHeader = -2;

    explicit CListCtrlEx(QWidget* parent = nullptr);
    ~CListCtrlEx() override;

    // Inserts before column (appends past the end); the new index, or -1. A width below 0 leaves
    // the header's default width.
    int InsertColumn(int column, const QString& heading, int format = kFormatLeft, int width = -1);
    bool DeleteColumn(int column);
    int GetColumnCount() const;
    // Inserts a row with text in column 0 before row (appends past the end); the new index, or -1.
    int InsertItem(int row, const QString& text);
    bool DeleteItem(int row);
    bool DeleteAllItems();
    int GetItemCount() const;
    // Sets a cell's text without recording it in the update pass; false outside the table.
    bool SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    bool SetColumnWidth(int column, int width);
    // 0 for an invalid column.
    int GetColumnWidth(int column) const;
    // The width that shows the column's heading and each of its cells whole; 0 for an invalid column.
    int GetFittingWidth(int column) const;

    void SetCellColor(int row, int column, uint32_t textColor, uint32_t backgroundColor);
    void SetColumnColor(int column, uint32_t textColor, uint32_t backgroundColor);
    void RemoveAllCellColors();
    const ListCtrlCellColors& CellColors() const;

    // Inside the table: formats printf-style (the bytes read as Latin-1, like receiver text),
    // sets the cell's text and records the cell as written in this pass. Outside: nothing.
    void FormatItemText(int row, int column, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void BeginCellUpdate();
    // Empties every cell written in the previous pass and not in this one; returns the number
    // of cells the previous pass wrote.
    int ClearStaleCells();
    const ListCtrlCellTracker& CellTracker() const { return tracker_; }

    // The user can no longer (or again) resize the columns present; widths set by the program
    // still apply.
    void FreezeAllColumns();
    void ThawAllColumns();
    bool IsColumnFrozen(int column) const;
    // Width 0 for a valid column wider than 0.
    void HideColumn(int column);
    // The given width for a valid column of width 0 or less.
    void ShowColumn(int column, int width);

    ListCtrlModel* Model() const { return model_; }

  private:
    void SetColumnsResizable(bool resizable);

    ListCtrlModel* model_;
    ListCtrlCellTracker tracker_;
};
