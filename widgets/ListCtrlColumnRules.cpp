/*
 * Static index checks shared by the list model, and the widths that hiding and showing give, where
 * a width at or below zero means hidden.
 */
#include "widgets/ListCtrlColumnRules.h"

bool ListCtrlColumnRules::IsColumn(int column, int columnCount) {
    return column >= 0 && column < columnCount;
}

bool ListCtrlColumnRules::IsCell(int row, int column, int rowCount, int columnCount) {
    return row >= 0 && row < rowCount && IsColumn(column, columnCount);
}

std::optional<int> ListCtrlColumnRules::HideWidth(int column, int columnCount, int width) {
    // Hiding an already hidden column gives nothing, so hiding twice never changes its width.
    if (!IsColumn(column, columnCount) || width <= 0) return std::nullopt;
    return 0;
}

std::optional<int> ListCtrlColumnRules::ShowWidth(int column, int columnCount, int width, int requested) {
    // requested is passed through as given, so e.g. ShowWidth with requested 0 returns 0.
    if (!IsColumn(column, columnCount) || width > 0) return std::nullopt;
    return requested;
}
