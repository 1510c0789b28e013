#pragma once
// The "Solid Earth Tide" pane: the north, east and up corrections.

#include "views/CPVTLabelValuePane.h"
#include "views/PvtPaneRows.h"

class CPVTPaneSolidEarth : public CPVTLabelValuePane {
  public:
    explicit CPVTPaneSolidEarth(QWidget* parent = nullptr) : CPVTLabelValuePane(12, parent) {}

    void SetTexts(const PvtPaneTexts::SolidEarth& texts) { SetRows(PvtPaneRows::SolidEarth(texts)); }
};
