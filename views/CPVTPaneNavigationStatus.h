#pragma once
// The "Navigation Status" pane: summary, mode, constellation, engine mode and the
// correction age and its limit.

#include "views/CPVTLabelValuePane.h"
#include "views/PvtPaneRows.h"

class CPVTPaneNavigationStatus : public CPVTLabelValuePane {
  public:
    // The correction rows' labels begin with the correction kind: labels start at one edge so the
    // kind leads its label like the first word of any other.
    explicit CPVTPaneNavigationStatus(QWidget* parent = nullptr) : CPVTLabelValuePane(12, parent) {
        AlignLabelsLeft();
    }

    void SetTexts(const PvtPaneTexts::NavigationStatus& texts) { SetRows(PvtPaneRows::NavigationStatus(texts)); }
};
