#pragma once
// The "PVT" pane: position, datum and the process rates, in the smaller font.

#include "views/CPVTLabelValuePane.h"
#include "views/PvtPaneRows.h"

class CPVTPanePVT : public CPVTLabelValuePane {
  public:
    explicit CPVTPanePVT(QWidget* parent = nullptr) : CPVTLabelValuePane(11, parent) {
        // Tighter than the other panes: its eight rows and a whole latitude fit its fixed size.
        // Labels in one column from the left, each clear of its value.
        SetGridSpacing(QMargins(6, 5, 6, 5), 1, 6);
        AlignLabelsLeft();
    }

    void SetTexts(const PvtPaneTexts::Position& texts) { SetRows(PvtPaneRows::Position(texts)); }
};
