// Writes the built-in geoid table as C++ source from an EGM96 grid in the .gtx layout
// (big-endian header of four doubles and two 32-bit integers, then float32 metres, south row first).
//
// Output layout: 360 rows x 720 columns of signed 16-bit centimetres, row 0 southernmost, column 0 at
// longitude 0, 0.5 degree spacing, cell-centred: row r is at latitude -89.75 + 0.5 r and column c at
// longitude 0.25 + 0.5 c. Those points are nodes of the 15' grid, so each value is read, not interpolated.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kRows = 360;
constexpr int kColumns = 720;

uint64_t ReadBigEndian(const unsigned char* bytes, int size) {
    uint64_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | bytes[i];
    return value;
}

double ReadDoubleBE(const unsigned char* bytes) {
    uint64_t bits = ReadBigEndian(bytes, 8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float ReadFloatBE(const unsigned char* bytes) {
    uint32_t bits = uint32_t(ReadBigEndian(bytes, 4));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct GtxGrid {
    double south = 0, west = 0, latSpacing = 0, lonSpacing = 0;
    int rows = 0, columns = 0;
    std::vector<float> metres;

    // Index of the node at (lat, lon), or -1 when the point is not a node of this grid.
    long NodeIndex(double lat, double lon) const {
        double rowPos = (lat - south) / latSpacing;
        double colPos = std::fmod(lon - west + 720.0, 360.0) / lonSpacing;
        long row = std::lround(rowPos), col = std::lround(colPos);
        if (std::fabs(rowPos - row) > 1e-9 || std::fabs(colPos - col) > 1e-9) return -1;
        if (row < 0 || row >= rows || col < 0 || col >= columns) return -1;
        return row * long(columns) + col;
    }
};

bool ReadGtx(const char* path, GtxGrid& grid) {
    FILE* in = std::fopen(path, "rb");
    if (!in) {
        std::fprintf(stderr, "cannot open %s\n", path);
        return false;
    }
    unsigned char header[40];
    bool ok = std::fread(header, 1, sizeof header, in) == sizeof header;
    if (ok) {
        grid.south = ReadDoubleBE(header);
        grid.west = ReadDoubleBE(header + 8);
        grid.latSpacing = ReadDoubleBE(header + 16);
        grid.lonSpacing = ReadDoubleBE(header + 24);
        grid.rows = int32_t(ReadBigEndian(header + 32, 4));
        grid.columns = int32_t(ReadBigEndian(header + 36, 4));
        ok = grid.rows > 0 && grid.columns > 0 && grid.latSpacing > 0 && grid.lonSpacing > 0;
    }
    std::vector<unsigned char> raw;
    if (ok) {
        raw.resize(size_t(grid.rows) * grid.columns * 4);
        ok = std::fread(raw.data(), 1, raw.size(), in) == raw.size();
    }
    std::fclose(in);
    if (!ok) {
        std::fprintf(stderr, "%s is not a complete .gtx grid\n", path);
        return false;
    }
    grid.metres.resize(raw.size() / 4);
    for (size_t i = 0; i < grid.metres.size(); ++i) grid.metres[i] = ReadFloatBE(&raw[i * 4]);
    return true;
}

bool Resample(const GtxGrid& grid, std::vector<int16_t>& centimetres) {
    centimetres.resize(size_t(kRows) * kColumns);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            double lat = -89.75 + 0.5 * r, lon = 0.25 + 0.5 * c;
            long node = grid.NodeIndex(lat, lon);
            if (node < 0) {
                std::fprintf(stderr, "no grid node at %.2f %.2f\n", lat, lon);
                return false;
            }
            double cm = std::round(double(grid.metres[node]) * 100.0);
            if (!std::isfinite(cm) || cm < INT16_MIN || cm > INT16_MAX) {
                std::fprintf(stderr, "height out of range at %.2f %.2f\n", lat, lon);
                return false;
            }
            centimetres[size_t(r) * kColumns + c] = int16_t(cm);
        }
    }
    return true;
}

bool WriteSource(const char* path, const std::vector<int16_t>& centimetres) {
    FILE* out = std::fopen(path, "wb");
    if (!out) {
        std::fprintf(stderr, "cannot create %s\n", path);
        return false;
    }
    std::fprintf(out,
                 "// Generated from the EGM96 15' grid; do not edit.\n#include "
                 "\"loaders/tables/BuiltInGeoidTable.h\"\n\n");
    std::fprintf(
        out, "const int16_t g_egm96Heights[BuiltInGeoidTable::kRows * BuiltInGeoidTable::kColumns] = {\n");
    for (size_t i = 0; i < centimetres.size(); ++i)
        std::fprintf(out, "%d,%s", centimetres[i], (i + 1) % 20 == 0 ? "\n" : "");
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s egm96_15.gtx output.cpp\n", argv[0]);
        return 2;
    }
    GtxGrid grid;
    std::vector<int16_t> centimetres;
    if (!ReadGtx(argv[1], grid) || !Resample(grid, centimetres) || !WriteSource(argv[2], centimetres))
        return 1;
    return 0;
}
