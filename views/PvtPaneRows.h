#pragma once
// The rows each position pane shows, in order, from the view's texts. An empty row keeps its place;
// in the "PVT" pane a value not known shows no unit either.

#include <vector>

#include "views/PvtPaneRow.h"
#include "views/PvtPaneTexts.h"

class PvtPaneRows {
  public:
    static std::vector<PvtPaneRow> Position(const PvtPaneTexts::Position& texts);
    static std::vector<PvtPaneRow> Velocity(const PvtPaneTexts::Velocity& texts);
    static std::vector<PvtPaneRow> ErrorEstimate(const PvtPaneTexts::ErrorEstimate& texts);
    static std::vector<PvtPaneRow> NavigationStatus(const PvtPaneTexts::NavigationStatus& texts);
    static std::vector<PvtPaneRow> Antenna(const PvtPaneTexts::Antenna& texts);
    static std::vector<PvtPaneRow> SolidEarth(const PvtPaneTexts::SolidEarth& texts);
};
