#include "logtools/dump/DumpMessageCHNLSTATUS1B_TRK.h"

namespace {

struct TrkGroup {
    SlotGroup group;
    const char* suffix;
};

constexpr TrkGroup kTrkGroups[] = {
    {SlotGroup::kW, "W"},     {SlotGroup::kHR, "HR"}, {SlotGroup::kL1, "L1"}, {SlotGroup::kL2, "L2"},
    {SlotGroup::kL2C, "L2C"}, {SlotGroup::kL5, "L5"}, {SlotGroup::kG1, "G1"}, {SlotGroup::kG2, "G2"},
    {SlotGroup::kE1, "E1"},   {SlotGroup::kE5, "E5"},
};

}  // namespace

std::string DumpMessageCHNLSTATUS1B_TRK::HeaderText() const {
    std::string text = "%%CHNLSTATUS1B:TRK\tWeek\tTime\tdT\t";
    for (const TrkGroup& g : kTrkGroups) AppendNames(g.group, g.suffix, text);
    return text;
}

void DumpMessageCHNLSTATUS1B_TRK::AppendCells(const ChnlStatusSlotTable& table, std::string& row) const {
    for (const TrkGroup& g : kTrkGroups) {
        for (int i = 0; i < ChnlStatusSlotTable::SlotCount(g.group); ++i) {
            AppendPositiveCell(table.At(g.group, i).state, row);
        }
    }
}
