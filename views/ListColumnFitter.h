#pragma once
// Widens each shown column of a report list that is narrower than its heading or its widest value,
// never narrowing one below the width it was made with. Measuring every cell is dear next to a
// fast stream, so a column is measured again only when one of its texts is longer than any it was
// measured with.

#include <QtGlobal>
#include <vector>

class CListCtrlEx;

class ListColumnFitter {
  public:
    void Fit(CListCtrlEx& list);

  private:
    // Per column, the longest text (in characters) the column was measured with; -1 before.
    std::vector<qsizetype> measuredLength_;
};
