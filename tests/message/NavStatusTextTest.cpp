#include <gtest/gtest.h>

#include <map>
#include <string>

#include "message/NavStatusText.h"

namespace {

std::string Printf(const char* format, int value) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}

const std::map<int, std::string> kDgpsLabels = {
    {0, "non-differential: "},
    {1, "RTCM-1-9 Single: "},
    {2, "WAAS Single: "},
    {3, "WAAS Dual: "},
    {4, "ZQW Single: "},
    {5, "ZQW Dual: "},
    {6, "Helioray Single: "},
    {7, "Helioray Dual Degraded: "},
    {9, "RTCM Carrier: "},
    {10, "RTCM-1-9 Dual: "},
    {11, "Helioray Dual: "},
    {12, "QZT RTK - float single: "},
    {13, "RTCM 18/19 RTK - float single: "},
    {14, "RTCM 20/21 RTK - float single: "},
    {15, "CMR RTK - float single: "},
    {16, "QZT RTK - float dual: "},
    {17, "RTCM 18/19 RTK - float dual: "},
    {18, "RTCM 20/21 RTK - float dual: "},
    {19, "CMR RTK - float dual: "},
    {20, "QZT RTK: "},
    {21, "RTCM 18/19 RTK: "},
    {22, "RTCM 20/21 RTK: "},
    {23, "CMR RTK: "},
    {24, "Helioray Single - tides: "},
    {25, "Helioray Dual  - tides: "},
    {26, "Extendra: "},
    {27, "RTCM 59-FKP RTK - float single: "},
    {28, "RTCM 59-FKP RTK - float dual: "},
    {29, "RTCM 59-FKP RTK - fixed dual: "},
    {30, "RTCM 3.0 RTK - float single: "},
    {31, "RTCM 3.0 RTK - float dual: "},
    {32, "RTCM 3.0 RTK: "},
    {130, "WAAS Single, Test mode: "},
    {131, "WAAS Dual, Test mode: "},
};

TEST(FormatNavModeTextTest, EveryDgpsMode) {
    for (int code = 0; code < 256; ++code) {
        const auto it = kDgpsLabels.find(code);
        const std::string label =
            it != kDgpsLabels.end() ? it->second : Printf("Unindentified dGPS Mode %d: ", code);
        // Solution mode 0 adds nothing.
        EXPECT_EQ(FormatNavModeText(0, static_cast<uint8_t>(code)), "Nav OK: " + label) << code;
    }
}

TEST(FormatNavModeTextTest, EverySolutionMode) {
    for (int mode = 0; mode < 256; ++mode) {
        std::string label;
        if (mode == 1 || mode == 3 || mode == 4) {
            label = "2D: ";
        } else if (mode == 2 || mode == 5 || mode == 6) {
            label = "3D: ";
        } else if (mode >= 9) {
            label = Printf("Unindentified Solution Mode %d: ", mode);
        }
        EXPECT_EQ(FormatNavModeText(static_cast<uint8_t>(mode), 0), "Nav OK: non-differential: " + label)
            << mode;
    }
}

TEST(FormatNavModeTextTest, DgpsLabelComesBeforeSolutionLabel) {
    EXPECT_EQ(FormatNavModeText(2, 8), "Nav OK: Unindentified dGPS Mode 8: 3D: ");
    EXPECT_EQ(FormatNavModeText(7, 0), "Nav OK: non-differential: ");
    EXPECT_EQ(FormatNavModeText(4, 25), "Nav OK: Helioray Dual  - tides: 2D: ");
    EXPECT_EQ(FormatNavModeText(255, 255),
              "Nav OK: Unindentified dGPS Mode 255: Unindentified Solution Mode 255: ");
}

TEST(FormatNoSolutionTextTest, EveryStatus) {
    const std::map<int, std::string> reasons = {
        {2, "Too few measurements for navigation initialization"},
        {3, "Initialization failed"},
        {4, "Navigation initialization completing"},
        {5, "Too few measurements for navigation"},
        {6, "Navigation PDOP too high"},
        {7, "No velocity solution"},
        {8, "Navigation update too large"},
        {9, "Export height/velocity limits exceeded"},
        {10, "Nav mode is not allowed"},
    };
    for (int status = 0; status < 256; ++status) {
        const auto it = reasons.find(status);
        const std::string expected = "Solution not available: " + (it != reasons.end() ? it->second : "");
        EXPECT_EQ(FormatNoSolutionText(static_cast<uint8_t>(status)), expected) << status;
    }
}

TEST(FormatNavSolutionTextTest, EveryPackedMode) {
    const std::map<int, std::string> sourceSuffix = {{0, ":WAAS"},       {1, ":WAAS_TESTMODE"}, {2, ":GPS"},
                                                     {3, ":RTCM Msg 1"}, {4, ":RTCM Msg 9"},    {5, ":EGNOS"},
                                                     {7, ":GAGAN"},      {8, ":GNSS"}};
    const std::map<int, std::string> constellationSuffix = {{2, ":GPS"}, {8, ":GNSS"}};
    const std::map<int, std::string> formatSuffix = {
        {0, ":5B"},
        {1, ":5E"},
        {2, ":RTCM1819"},
        {3, ":RTCM2021"},
        {4, ":CMR"},
        {5, ":CMR Plus"},
        {6, ":RTCM3-L1 Compact"},
        {7, ":RTCM3-L1 Full"},
        {8, ":RTCM3-Dual Compact"},
        {9, ":RTCM3-Dual Full"},
    };
    const std::map<int, std::string>* none = nullptr;
    const struct {
        const char* text;
        const std::map<int, std::string>* suffixes;
    } categories[16] = {
        {"Non differential", none},
        {"DGPS", &sourceSuffix},
        {"Helioray Dual", &constellationSuffix},
        {"RTK float", &formatSuffix},
        {"RTK X", &constellationSuffix},
        {"RTK Wide Length Fixed", &formatSuffix},
        {"RTK L1 Fixed", &formatSuffix},
        {"RTK Dual Fixed", &formatSuffix},
        {"Helioray LP", &constellationSuffix},
        {"HR2 Fallback", &constellationSuffix},
        {"Unknown Nav Solution Mode", none},
        {"Unknown Nav Solution Mode", none},
        {"Unknown Nav Solution Mode", none},
        {"Unknown Nav Solution Mode", none},
        {"Unknown Nav Solution Mode", none},
        {"Unknown Nav Solution Mode", none},
    };
    for (int packed = 0; packed < 256; ++packed) {
        const auto& category = categories[packed >> 4];
        std::string expected = category.text;
        if (category.suffixes != nullptr) {
            const auto it = category.suffixes->find(packed & 0x0F);
            expected += it != category.suffixes->end() ? it->second : ":Unknown";
        }
        EXPECT_EQ(FormatNavSolutionText(static_cast<uint8_t>(packed)), expected) << std::hex << packed;
    }
}

TEST(FormatNavSolutionTextTest, Examples) {
    EXPECT_EQ(FormatNavSolutionText(0x32), "RTK float:RTCM1819");
    EXPECT_EQ(FormatNavSolutionText(0x16), "DGPS:Unknown");
    EXPECT_EQ(FormatNavSolutionText(0xA2), "Unknown Nav Solution Mode");
    EXPECT_EQ(FormatNavSolutionText(0x0F), "Non differential");
}

}  // namespace
