#pragma once
// The colour entries of a report list: single cells and whole columns (row kWholeColumn), each
// with a text and a background colour, kept in insertion order. A cell is drawn black on white,
// then in its column's colours when the column has an entry, then in its own when it has one.
// Entries belong to row and column indices, not to the rows' contents.

#include <cstdint>
#include <vector>

class ListCtrlCellColors {
  public:
    static constexpr int kWholeColumn = -1;

    struct Entry {
        int row;
        int column;
        uint32_t background;
        uint32_t text;
    };
    struct Colors {
        uint32_t text;
        uint32_t background;
    };

    // Updates the first entry for row and column, or appends one.
    void SetCellColor(int row, int column, uint32_t textColor, uint32_t backgroundColor);
    void SetColumnColor(int column, uint32_t textColor, uint32_t backgroundColor);
    void RemoveAll();

    // The first entry for row and column (kWholeColumn for the column's own), null when none.
    const Entry* Find(int row, int column) const;
    // The colours the cell is drawn in.
    Colors Resolve(int row, int column) const;

    const std::vector<Entry>& Entries() const { return entries_; }

  private:
    std::vector<Entry> entries_;
};
