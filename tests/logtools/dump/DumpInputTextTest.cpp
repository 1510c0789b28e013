#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "logtools/dump/DumpInputText.h"

namespace {

double Dms(double degrees, double minutes, double seconds) { return degrees + minutes / 60 + seconds / 3600; }

TEST(ParseDmsText, ReadsDegreesMinutesAndSeconds) {
    const struct {
        std::string text;
        double degrees;
    } cases[] = {
        {"371234.5", Dms(37, 12, 34.5)},
        {"371234.5000", Dms(37, 12, 34.5)},
        {"-1221234.5000", -Dms(122, 12, 34.5)},
        {"450000", 45},
        {"-000030", -Dms(0, 0, 30)},
        {"1500", Dms(0, 15, 0)},
        {"", 0},
        {"north", 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(ParseDmsText(c.text), c.degrees, 1e-12) << c.text;
}

TEST(ParseTruthPosition, SplitsLatitudeLongitudeAndHeight) {
    const struct {
        std::string text;
        DumpTruthPosition expected;
    } cases[] = {
        {"371234.5000:-1221234.5000:10.5", {37.2095833, -122.2095833, 10.5}},
        {"371234.5 : -1221234.5 : 10.5", {37.2095833, -122.2095833, 10.5}},
        {"::450000::300000:", {45, 30, 0}},
        {"450000", {45, 0, 0}},
        {"450000:300000:12:99", {45, 30, 12}},
        {"", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DumpTruthPosition p = ParseTruthPosition(c.text);
        EXPECT_NEAR(p.latitude, c.expected.latitude, 5e-8);
        EXPECT_NEAR(p.longitude, c.expected.longitude, 5e-8);
        EXPECT_DOUBLE_EQ(p.height, c.expected.height);
    }
}

TEST(ParseTruthPosition, ReadsAPointUnderADecimalCommaLocale) {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const DumpTruthPosition p = ParseTruthPosition("371234.5:-1221234.5:10.5");
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_NEAR(p.latitude, 37.2095833, 5e-8);
    EXPECT_DOUBLE_EQ(p.height, 10.5);
}

TEST(ParsePrnList, FillsTheFilterOrRefusesTheList) {
    const struct {
        std::string text;
        bool ok;
        std::string listed;
    } cases[] = {
        {"3,12,7", true, "3, 7, 12"},
        {" 3 : 12,,7 ", true, "3, 7, 12"},
        {"5,5", true, "5, 5"},
        {"12x,4", true, "4, 12"},
        {"-4", true, "-4"},
        {"", true, ""},
        {", :", true, ""},
        {"0", false, ""},
        {"3,0,7", false, ""},
        {"3,abc", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DumpPrnFilter filter;
        EXPECT_EQ(ParsePrnList(c.text, &filter), c.ok);
        EXPECT_EQ(filter.FormatList(), c.listed);
    }
}

TEST(BracketMnemonic, AddsTheMissingBrackets) {
    const struct {
        std::string typed;
        std::string name;
    } cases[] = {
        {"VERSION", "[VERSION]"},
        {"[VERSION", "[VERSION]"},
        {"VERSION]", "[VERSION]"},
        {"[VERSION]", "[VERSION]"},
        {"[", "[]"},
    };
    for (const auto& c : cases) EXPECT_EQ(BracketMnemonic(c.typed), c.name) << c.typed;
}

}  // namespace
