#pragma once
// The look every message view's report list shares: grid lines, full-row selection and the
// dialog font's size, which the lists' fixed column widths are made for.

class CListCtrlEx;

class ViewListStyle {
  public:
    static void Apply(CListCtrlEx& list);
    // Widens each shown column that is narrower than its heading or its widest value; never
    // narrows one below the width it was made with.
    static void FitColumns(CListCtrlEx& list);
};
