#pragma once
// Reads and checks a user height map file completely, before anything is sent, and turns it into the
// table data of a user-map load: the 40-byte header, then every height in whole centimetres.

#include <cstdio>
#include <optional>
#include <string>

#include "loaders/tables/GeoidGridHeader.h"
#include "loaders/tables/GeoidTableData.h"

class GeoidUserMap {
  public:
    static constexpr uint8_t kTableType = 1;
    static constexpr const char* kName = "GEOID99";
    static constexpr const char* kDescription = "User-Defined";
    static constexpr const char* kVersionText = "User-defined Geoidal Map";
    static constexpr const char* kFileError = "File IO Error, please check if your geoid99 file is valid";

    // The header at the start of file; a file shorter than the header gives "Invalid file !!!".
    // On success header is filled and the text is empty.
    static std::string ReadHeader(FILE* file, GeoidGridHeader& header);

    // Reads the whole map; nullopt with the reason in error when the header is refused, the file
    // is shorter than the header says, a read fails, or a height does not fit 16-bit centimetres.
    static std::optional<GeoidTableData> ReadTable(FILE* file, std::string& error);

    // Metres to centimetres truncated toward zero; nullopt when not finite or outside 16 bits.
    static std::optional<int16_t> ToCentimetres(float metres);
};
