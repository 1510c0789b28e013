#include "logtools/dump/DumpMessageCHNLSTATUS1B_AZEL.h"

namespace {

// The groups shown, each with its azimuth and elevation column suffixes.
struct AzElGroup {
    SlotGroup group;
    const char* azimuthSuffix;
    const char* elevationSuffix;
};

constexpr AzElGroup kAzElGroups[] = {
    {SlotGroup::kW, "WA", "WE"},
    {SlotGroup::kL1, "LxA", "LxE"},
    {SlotGroup::kG1, "GxA", "GxE"},
    {SlotGroup::kE1, "ExA", "ExE"},
};

}  // namespace

std::string DumpMessageCHNLSTATUS1B_AZEL::HeaderText() const {
    std::string text = "%%CHNLSTATUS1B:AZEL\tWeek\tTime\tdT\t";
    for (const AzElGroup& g : kAzElGroups) AppendNames(g.group, g.azimuthSuffix, text);
    for (const AzElGroup& g : kAzElGroups) AppendNames(g.group, g.elevationSuffix, text);
    return text;
}

void DumpMessageCHNLSTATUS1B_AZEL::AppendCells(const ChnlStatusSlotTable& table, std::string& row) const {
    for (const AzElGroup& g : kAzElGroups) {
        for (int i = 0; i < ChnlStatusSlotTable::SlotCount(g.group); ++i) {
            AppendPositiveCell(table.At(g.group, i).azimuth, row);
        }
    }
    for (const AzElGroup& g : kAzElGroups) {
        for (int i = 0; i < ChnlStatusSlotTable::SlotCount(g.group); ++i) {
            AppendPositiveCell(table.At(g.group, i).elevation, row);
        }
    }
}
