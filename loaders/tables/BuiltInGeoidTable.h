#pragma once
// The geoid table the program carries: EGM96, 0.5 degree cells, centimetres.

#include <cstdint>
#include <string>

class GeoidTableData;

class BuiltInGeoidTable {
  public:
    static constexpr int kRows = 360;     // row 0 centred on latitude -89.75, going north
    static constexpr int kColumns = 720;  // column 0 centred on longitude 0.25, going east
    static constexpr uint8_t kTableType = 0;
    static constexpr const char* kName = "EGM96";
    static constexpr const char* kVersionText = "VERSION 1 EGM96";

    // Height in centimetres of the cell at (row, column).
    static int16_t HeightCm(int row, int column);

    // The whole table as the Data frames carry it, with its check value.
    static GeoidTableData Data();
};

// Row by row, generated in the build from the EGM96 15' grid.
extern const int16_t g_egm96Heights[BuiltInGeoidTable::kRows * BuiltInGeoidTable::kColumns];
