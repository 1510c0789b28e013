#pragma once
// The "Antenna Off-Set" pane: phase-centre height, slant range and antenna radius.

#include "views/CPVTLabelValuePane.h"
#include "views/PvtPaneRows.h"

class CPVTPaneAntenna : public CPVTLabelValuePane {
  public:
    explicit CPVTPaneAntenna(QWidget* parent = nullptr) : CPVTLabelValuePane(12, parent) {}

    void SetTexts(const PvtPaneTexts::Antenna& texts) { SetRows(PvtPaneRows::Antenna(texts)); }
};
