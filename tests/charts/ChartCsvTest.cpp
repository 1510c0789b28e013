#include "charts/ChartCsv.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

namespace {

struct FieldCase {
    std::string field;
    std::string written;
};

class ChartCsvFields : public testing::TestWithParam<FieldCase> {};

TEST_P(ChartCsvFields, QuotesOnlyFieldsThatNeedIt) {
    ChartCsv csv({"a"});
    csv.Row({GetParam().field, "x"});
    EXPECT_EQ(csv.Text(), "a\r\n" + GetParam().written + ",x\r\n");
}

INSTANTIATE_TEST_SUITE_P(Fields, ChartCsvFields,
                         testing::Values(FieldCase{"G05 1C", "G05 1C"}, FieldCase{"", ""},
                                         FieldCase{"a,b", "\"a,b\""}, FieldCase{"say \"hi\"", "\"say \"\"hi\"\"\""},
                                         FieldCase{"two\nlines", "\"two\nlines\""}, FieldCase{"cr\r", "\"cr\r\""}));

struct NumberCase {
    double value;
    int decimals;
    std::string text;
};

class ChartCsvNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(ChartCsvNumbers, WritesAPointWhateverTheLocale) {
    // A decimal-comma locale where the system has one; the text must not change with it.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const std::string text = CsvNumber(GetParam().value, GetParam().decimals);
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, ChartCsvNumbers,
                         testing::Values(NumberCase{45.25, 1, "45.2"}, NumberCase{-1.23456, 4, "-1.2346"},
                                         NumberCase{-0.0001, 2, "0.00"}, NumberCase{1e6, 0, "1000000"},
                                         NumberCase{std::numeric_limits<double>::quiet_NaN(), 2, ""},
                                         NumberCase{std::numeric_limits<double>::infinity(), 2, ""}));

}  // namespace
