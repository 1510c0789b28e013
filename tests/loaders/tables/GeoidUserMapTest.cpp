/*
 * Checks reading a user geoid grid file into table data for upload. The file holds four doubles
 * (south, west and the two spacings), rows, columns and a kind, then heights in metres; the table
 * keeps that header without the kind, appends each height truncated to a 16-bit centimetre count,
 * and is cut into 1000-byte frames. Bad headers, short files, missing heights and out-of-range
 * heights each give a fixed refusal text, and the check value is CRC-32 over the big-endian header
 * and heights.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "loaders/tables/GeoidUserMap.h"
#include "tests/loaders/tables/Crc32Bitwise.h"
#include "tests/support/GeoidGridFile.h"
#include "tests/support/TempFile.h"

namespace {

template <typename T>
void AppendBE(std::vector<uint8_t>& out, T value) {
    // Copies the value's bytes and appends them last to first, which gives big-endian on a
    // little-endian host.
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    for (size_t i = sizeof(T); i-- > 0;) out.push_back(raw[i]);
}

std::optional<GeoidTableData> Read(const GridSpec& spec, std::string& error) {
    // Writes the grid to a temporary file and reads it back; error receives any refusal text.
    TempFile file(GridFile(spec));
    return GeoidUserMap::ReadTable(file.OpenForReading(), error);
}

TEST(GeoidUserMap, TwoByThreeMapIsHeaderThenTruncatedCentimetres) {
    GridSpec spec;
    std::string error;
    std::optional<GeoidTableData> data = Read(spec, error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(error, "");
    // 40 header bytes plus 6 heights × 2 = 52, one frame.
    EXPECT_EQ(data->TotalBytes(), 52u);
    EXPECT_EQ(data->FrameCount(), 1);
    EXPECT_EQ(data->TableType(), 1);
    EXPECT_EQ(data->Name(), "GEOID99");
    EXPECT_EQ(data->Description(), "User-Defined");

    auto frame = data->Frame(1);
    ASSERT_EQ(frame.size(), 52u);
    // The header goes out as the file has it, without the kind.
    std::string file = GridFile(spec);
    EXPECT_EQ(std::memcmp(frame.data(), file.data(), 40), 0);
    std::vector<int16_t> sent;
    for (size_t i = 40; i < 52; i += 2) sent.push_back(int16_t(uint16_t(frame[i] | frame[i + 1] << 8)));
    // The last two are the 16-bit extremes, so the default grid reaches both ends of the range.
    EXPECT_EQ(sent, (std::vector<int16_t>{-1234, 0, 150, 0, 32767, -32768}));
}

TEST(GeoidUserMap, CheckValueIsBitwiseCrcOverBigEndianHeaderAndHeights) {
    GridSpec spec;
    std::string error;
    std::optional<GeoidTableData> data = Read(spec, error);
    ASSERT_TRUE(data) << error;
    std::vector<uint8_t> bigEndian;
    for (double d : {spec.south, spec.west, spec.latSpacing, spec.lonSpacing}) AppendBE(bigEndian, d);
    AppendBE(bigEndian, spec.rows);
    AppendBE(bigEndian, spec.columns);
    // The kind is left out of the check value as it is out of the frame.
    for (int16_t h : {-1234, 0, 150, 0, 32767, -32768}) AppendBE(bigEndian, h);
    EXPECT_EQ(data->CheckValue(), Crc32Bitwise(bigEndian));
}

TEST(GeoidUserMap, LargeMapSplitsIntoThousandByteFrames) {
    GridSpec spec;
    spec.rows = 10;
    spec.columns = 100;
    spec.heights.assign(1000, 2.5f);
    std::string error;
    std::optional<GeoidTableData> data = Read(spec, error);
    ASSERT_TRUE(data) << error;
    // 1000 heights give 2000 + 40 bytes: frames of 1000, 1000 and 40.
    EXPECT_EQ(data->TotalBytes(), 2040u);
    EXPECT_EQ(data->FrameCount(), 3);
    EXPECT_EQ(data->Frame(3).size(), 40u);
}

struct HeaderCase {
    const char* name;
    int32_t rows, columns, kind;
    double latSpacing, lonSpacing;
    const char* problem;
};

class GeoidGridHeaderCases : public testing::TestWithParam<HeaderCase> {};

TEST_P(GeoidGridHeaderCases, ProblemText) {
    const HeaderCase& c = GetParam();
    GeoidGridHeader header;
    header.rows = c.rows;
    header.columns = c.columns;
    header.kind = c.kind;
    header.latitudeSpacing = c.latSpacing;
    header.longitudeSpacing = c.lonSpacing;
    // An empty string means the header is acceptable.
    EXPECT_EQ(header.Problem(), c.problem);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const char* const kTooMany = "Total points must not exceed 262,000 !!!";

// Rows × columns may reach 262000 (500 × 524) but not 262001; 65536 × 65536 is 2^32, which would
// wrap to 0 in 32 bits and must still be refused. Kind must be 1, rows and columns positive, each
// spacing larger than 0.00001 in magnitude, and NaN is refused.
INSTANTIATE_TEST_SUITE_P(
    Limits, GeoidGridHeaderCases,
    testing::Values(HeaderCase{"Exactly262000", 500, 524, 1, 0.1, 0.1, ""},
                    HeaderCase{"Points262001", 1, 262001, 1, 0.1, 0.1, kTooMany},
                    HeaderCase{"ProductBeyond32Bits", 65536, 65536, 1, 0.1, 0.1, kTooMany},
                    HeaderCase{"Kind2", 2, 3, 2, 0.1, 0.1, "Invalid file !!!"},
                    HeaderCase{"ZeroRows", 0, 3, 1, 0.1, 0.1, "Invalid file !!!"},
                    HeaderCase{"NegativeColumns", 2, -3, 1, 0.1, 0.1, "Invalid file !!!"},
                    HeaderCase{"LatSpacingZero", 2, 3, 1, 0.0, 0.1, "Invalid file !!!"},
                    HeaderCase{"LatSpacingAtLimit", 2, 3, 1, 0.00001, 0.1, "Invalid file !!!"},
                    HeaderCase{"LonSpacingNegativeAtLimit", 2, 3, 1, 0.1, -0.00001, "Invalid file !!!"},
                    HeaderCase{"SpacingJustAboveLimit", 2, 3, 1, 0.0000101, -0.0000101, ""},
                    HeaderCase{"SpacingNotANumber", 2, 3, 1, kNaN, 0.1, "Invalid file !!!"}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(GeoidUserMap, FileShorterThanItsHeaderIsInvalid) {
    // A file cut to 43 bytes cannot hold the 40 header bytes plus the kind.
    TempFile file(GridFile(GridSpec{}).substr(0, 43));
    GeoidGridHeader header;
    EXPECT_EQ(GeoidUserMap::ReadHeader(file.OpenForReading(), header), "Invalid file !!!");
}

TEST(GeoidUserMap, MissingHeightsAreRefusedBeforeAnyData) {
    GridSpec spec;
    // Five heights under a 2 × 3 header: refused with both counts before any table is built.
    spec.heights.pop_back();
    std::string error;
    EXPECT_FALSE(Read(spec, error));
    EXPECT_EQ(error, "The file holds 5 of the 6 heights its header announces !!!");
}

TEST(GeoidUserMap, HeaderProblemIsTheReadError) {
    GridSpec spec;
    spec.kind = 2;
    std::string error;
    EXPECT_FALSE(Read(spec, error));
    EXPECT_EQ(error, "Invalid file !!!");
}

TEST(GeoidUserMap, HeightBeyondSixteenBitsNamesItsCell) {
    GridSpec spec;
    // Index 4 in a 3-column grid is row 1, column 1; 400 m is 40000 cm, beyond 32767.
    spec.heights[4] = 400.0f;
    std::string error;
    EXPECT_FALSE(Read(spec, error));
    EXPECT_EQ(error, "Height at row 1, column 1 (400 m) does not fit the receiver's table !!!");
}

struct CentimetreCase {
    float metres;
    std::optional<int16_t> centimetres;
};

class GeoidCentimetres : public testing::TestWithParam<CentimetreCase> {};

TEST_P(GeoidCentimetres, TruncatedTowardZeroWithinSixteenBits) {
    EXPECT_EQ(GeoidUserMap::ToCentimetres(GetParam().metres), GetParam().centimetres);
}

INSTANTIATE_TEST_SUITE_P(
    Range, GeoidCentimetres,
    testing::Values(CentimetreCase{-12.345f, -1234}, CentimetreCase{0.009f, 0}, CentimetreCase{-0.019f, -1},
                    CentimetreCase{327.675f, 32767}, CentimetreCase{327.685f, std::nullopt},
                    CentimetreCase{-327.685f, -32768}, CentimetreCase{-327.695f, std::nullopt},
                    CentimetreCase{std::numeric_limits<float>::quiet_NaN(), std::nullopt},
                    CentimetreCase{std::numeric_limits<float>::infinity(), std::nullopt},
                    CentimetreCase{-std::numeric_limits<float>::infinity(), std::nullopt}));

}  // namespace
