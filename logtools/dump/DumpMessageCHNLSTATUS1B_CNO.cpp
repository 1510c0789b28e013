#include "logtools/dump/DumpMessageCHNLSTATUS1B_CNO.h"

#include "message/TextHelpers.h"

namespace {

struct CnoGroup {
    SlotGroup group;
    const char* suffix;
};

constexpr CnoGroup kCnoGroups[] = {
    {SlotGroup::kW, "W"},     {SlotGroup::kL1, "L1"}, {SlotGroup::kL2, "L2"},
    {SlotGroup::kL2C, "L2C"}, {SlotGroup::kL5, "L5"}, {SlotGroup::kG1, "G1"},
    {SlotGroup::kG2, "G2"},   {SlotGroup::kE1, "E1"}, {SlotGroup::kE5, "E5"},
};

}  // namespace

std::string DumpMessageCHNLSTATUS1B_CNO::HeaderText() const {
    std::string text = "%%CHNLSTATUS1B:CNO\tWeek\tTime\tdT\t";
    for (const CnoGroup& g : kCnoGroups) AppendNames(g.group, g.suffix, text);
    return text;
}

void DumpMessageCHNLSTATUS1B_CNO::AppendCells(const ChnlStatusSlotTable& table, std::string& row) const {
    for (const CnoGroup& g : kCnoGroups) {
        for (int i = 0; i < ChnlStatusSlotTable::SlotCount(g.group); ++i) {
            row += FormatString("%.2f\t", table.At(g.group, i).value);
        }
    }
}
