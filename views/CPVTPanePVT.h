#pragma once
// The "PVT" pane: position, datum and the process rates, in the smaller font.

#include "views/CPVTLabelValuePane.h"
#include "views/PvtPaneRows.h"

class CPVTPanePVT : public CPVTLabelValuePane {
  public:
    explicit CPVTPanePVT(QWidget* parent = nullptr) : CPVTLabelValuePane(11, parent) {
        // Tighter than the other panes: its eight rows and a whole latitude fit its fixed size.
        SetGridSpacing(QMargins(6, 5, 6, 5), 1, 1);
    }

    void SetTexts(const PvtPaneTexts::Position& texts) { SetRows(PvtPaneRows::Position(texts)); }
};
