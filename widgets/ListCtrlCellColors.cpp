#include "widgets/ListCtrlCellColors.h"

#include "widgets/ColorRef.h"

void ListCtrlCellColors::SetCellColor(int row, int column, uint32_t textColor, uint32_t backgroundColor) {
    for (Entry& entry : entries_) {
        if (entry.row == row && entry.column == column) {
            entry.text = textColor;
            entry.background = backgroundColor;
            return;
        }
    }
    entries_.push_back(Entry{row, column, backgroundColor, textColor});
}

void ListCtrlCellColors::SetColumnColor(int column, uint32_t textColor, uint32_t backgroundColor) {
    SetCellColor(kWholeColumn, column, textColor, backgroundColor);
}

void ListCtrlCellColors::RemoveAll() { entries_.clear(); }

const ListCtrlCellColors::Entry* ListCtrlCellColors::Find(int row, int column) const {
    for (const Entry& entry : entries_) {
        if (entry.row == row && entry.column == column) return &entry;
    }
    return nullptr;
}

ListCtrlCellColors::Colors ListCtrlCellColors::Resolve(int row, int column) const {
    Colors colors{ColorRef::kBlack, ColorRef::kWhite};
    if (const Entry* whole = Find(kWholeColumn, column)) colors = Colors{whole->text, whole->background};
    if (const Entry* cell = Find(row, column)) colors = Colors{cell->text, cell->background};
    return colors;
}
