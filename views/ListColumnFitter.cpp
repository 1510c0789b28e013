#include "views/ListColumnFitter.h"

#include <algorithm>

#include "widgets/CListCtrlEx.h"

void ListColumnFitter::Fit(CListCtrlEx& list) {
    const int columns = list.GetColumnCount();
    measuredLength_.resize(static_cast<size_t>(std::max(columns, 0)), -1);
    for (int column = 0; column < columns; ++column) {
        qsizetype longest = 0;
        for (int row = 0; row < list.GetItemCount(); ++row)
            longest = std::max(longest, list.GetItemText(row, column).size());
        qsizetype& measured = measuredLength_[static_cast<size_t>(column)];
        if (longest <= measured) continue;
        measured = longest;
        const int width = list.GetColumnWidth(column);
        const int wanted = list.GetFittingWidth(column);
        if (width > 0 && wanted > width) list.SetColumnWidth(column, wanted);
    }
}
