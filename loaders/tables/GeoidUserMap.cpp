#include "loaders/tables/GeoidUserMap.h"

#include <cmath>
#include <vector>

#include "message/ByteCodec.h"
#include "message/TextHelpers.h"

std::string GeoidUserMap::ReadHeader(FILE* file, GeoidGridHeader& header) {
    uint8_t bytes[GeoidGridHeader::kBytes];
    if (std::fseek(file, 0, SEEK_SET) != 0) return kFileError;
    size_t got = std::fread(bytes, 1, sizeof bytes, file);
    if (std::ferror(file)) return kFileError;
    if (!header.Parse(bytes, got)) return "Invalid file !!!";
    return header.Problem();
}

std::optional<int16_t> GeoidUserMap::ToCentimetres(float metres) {
    double centimetres = std::trunc(double(metres) * 100.0);
    if (!std::isfinite(centimetres) || centimetres < INT16_MIN || centimetres > INT16_MAX)
        return std::nullopt;
    return int16_t(centimetres);
}

std::optional<GeoidTableData> GeoidUserMap::ReadTable(FILE* file, std::string& error) {
    GeoidGridHeader header;
    error = ReadHeader(file, header);
    if (!error.empty()) return std::nullopt;

    size_t points = size_t(header.Points());
    std::vector<uint8_t> raw(points * 4);
    size_t got = std::fread(raw.data(), 1, raw.size(), file);
    if (std::ferror(file)) {
        error = kFileError;
        return std::nullopt;
    }
    if (got < raw.size()) {
        error =
            FormatString("The file holds %zu of the %zu heights its header announces !!!", got / 4, points);
        return std::nullopt;
    }

    GeoidTableData data(kTableType, kName, kDescription);
    data.AddHeaderDouble(header.southLatitude);
    data.AddHeaderDouble(header.westLongitude);
    data.AddHeaderDouble(header.latitudeSpacing);
    data.AddHeaderDouble(header.longitudeSpacing);
    data.AddHeaderInt32(header.rows);
    data.AddHeaderInt32(header.columns);
    for (size_t i = 0; i < points; ++i) {
        const uint8_t* cursor = &raw[i * 4];
        float metres = ReadF32LE(&cursor);
        std::optional<int16_t> centimetres = ToCentimetres(metres);
        if (!centimetres) {
            error = FormatString("Height at row %zu, column %zu (%g m) does not fit the receiver's table !!!",
                                 i / size_t(header.columns), i % size_t(header.columns), double(metres));
            return std::nullopt;
        }
        data.AddHeightCm(*centimetres);
    }
    return data;
}
