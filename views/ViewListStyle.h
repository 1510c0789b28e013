#pragma once
// The look every message view's report list shares: grid lines, full-row selection and the
// dialog font's size, which the lists' fixed column widths are made for.

class CListCtrlEx;

class ViewListStyle {
  public:
    static void Apply(CListCtrlEx& list);
};
