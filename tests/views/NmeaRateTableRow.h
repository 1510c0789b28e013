#pragma once
// Finds a row of an NMEA output-rate table by its address.

#include <string>

#include "views/NmeaRateTable.h"

// The row of a table whose address is id, or -1.
inline int RowOf(const NmeaRateTable& table, const std::string& id) {
    for (size_t i = 0; i < table.Rows().size(); ++i)
        if (table.Rows()[i].sentenceId == id) return int(i);
    return -1;
}
