#pragma once
// The "Navigation Status" pane: summary, mode, constellation, engine mode and the
// correction age and its limit.

#include "views/CPVTLabelValuePane.h"
#include "views/PvtPaneRows.h"

class CPVTPaneNavigationStatus : public CPVTLabelValuePane {
  public:
    explicit CPVTPaneNavigationStatus(QWidget* parent = nullptr) : CPVTLabelValuePane(12, parent) {}

    void SetTexts(const PvtPaneTexts::NavigationStatus& texts) { SetRows(PvtPaneRows::NavigationStatus(texts)); }
};
