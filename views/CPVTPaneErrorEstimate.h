#pragma once
// The "Error Estimates" pane: figures of merit, dilutions and deviations.

#include "views/CPVTLabelValuePane.h"
#include "views/PvtPaneRows.h"

class CPVTPaneErrorEstimate : public CPVTLabelValuePane {
  public:
    explicit CPVTPaneErrorEstimate(QWidget* parent = nullptr) : CPVTLabelValuePane(12, parent) {}

    void SetTexts(const PvtPaneTexts::ErrorEstimate& texts) { SetRows(PvtPaneRows::ErrorEstimate(texts)); }
};
