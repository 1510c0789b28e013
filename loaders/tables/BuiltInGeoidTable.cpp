#include "loaders/tables/BuiltInGeoidTable.h"

#include "loaders/tables/GeoidTableData.h"

int16_t BuiltInGeoidTable::HeightCm(int row, int column) { return g_egm96Heights[row * kColumns + column]; }

GeoidTableData BuiltInGeoidTable::Data() {
    GeoidTableData data(kTableType, kName, kVersionText);
    for (int16_t height : g_egm96Heights) data.AddHeightCm(height);
    return data;
}
