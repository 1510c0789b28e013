#pragma once
// Writes user height map files (".bin" grids) for tests: the 44-byte header, then the heights.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct GridSpec {
    double south = 35.5, west = -120.25, latSpacing = 0.25, lonSpacing = 0.5;
    int32_t rows = 2, columns = 3, kind = 1;
    std::vector<float> heights{-12.345f, 0.009f, 1.5f, -0.009f, 327.675f, -327.685f};
};

template <typename T>
void AppendLE(std::string& out, T value) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));  // the test host is little-endian, as the file is
    out.append(reinterpret_cast<const char*>(raw), sizeof(T));
}

inline std::string GridFile(const GridSpec& spec) {
    std::string out;
    for (double d : {spec.south, spec.west, spec.latSpacing, spec.lonSpacing}) AppendLE(out, d);
    for (int32_t i : {spec.rows, spec.columns, spec.kind}) AppendLE(out, i);
    for (float h : spec.heights) AppendLE(out, h);
    return out;
}
