#pragma once
// The "Velocity" pane: east, north and up velocity, ground speed and track.

#include "views/CPVTLabelValuePane.h"
#include "views/PvtPaneRows.h"

class CPVTPaneVelocity : public CPVTLabelValuePane {
  public:
    explicit CPVTPaneVelocity(QWidget* parent = nullptr) : CPVTLabelValuePane(12, parent) {}

    void SetTexts(const PvtPaneTexts::Velocity& texts) { SetRows(PvtPaneRows::Velocity(texts)); }
};
