/*
 * Tests QualitySignalTable, which turns a report's signals map into display rows. It orders rows
 * by system and then by signal code, names the system and formats each figure, with "-" for one
 * that is missing, non-finite or out of range. It adds one C/N0 column per elevation bin after the
 * fixed columns and supports repeated SortBy calls. Keys and Column read back the row keys and one
 * column's texts, and WithSignals builds a report whose signals are default entries.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "quality/QualitySignalTable.h"

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinite = std::numeric_limits<double>::infinity();

std::vector<std::string> Keys(const QualitySignalTable& table) {
    std::vector<std::string> keys;
    for (const QualityTableRow& row : table.Rows()) keys.push_back(row.key);
    return keys;
}

std::vector<std::string> Column(const QualitySignalTable& table, size_t column) {
    std::vector<std::string> texts;
    // cells.at throws on a column index past the row, so a wrong index fails loudly rather than
    // reading garbage.
    for (const QualityTableRow& row : table.Rows()) texts.push_back(row.cells.at(column).text);
    return texts;
}

QualityReport WithSignals(const std::vector<std::string>& keys) {
    QualityReport report;
    // operator[] inserts a default QualitySignalReport under each key, giving a row with no
    // figures set.
    for (const std::string& key : keys) report.signals[key];
    return report;
}

TEST(QualitySignalTableTest, RowsFollowTheSystemsThenTheSignalCodes) {
    const QualitySignalTable table(
        WithSignals({"C 2I", "E 1X", "G 2W", "G 1C", "R 1C", "S 1C", "J 1C", "I 5A", "X 1C", "G 5X"}));
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"G 1C", "G 2W", "G 5X", "R 1C", "E 1X", "C 2I", "J 1C",
                                                     "I 5A", "S 1C", "X 1C"}));
    EXPECT_EQ(Column(table, QualitySignalTable::kSystem),
              (std::vector<std::string>{"GPS", "GPS", "GPS", "GLONASS", "Galileo", "BeiDou", "QZSS", "NavIC",
                                        "SBAS", "X"}));
    EXPECT_EQ(Column(table, QualitySignalTable::kSignal),
              (std::vector<std::string>{"1C", "2W", "5X", "1C", "1X", "2I", "1C", "5A", "1C", "1C"}));
}

TEST(QualitySignalTableTest, AKeyOfAnotherShapeIsShownWholeAsItsSignalAfterTheSystems) {
    // "odd" is not a letter, a space and a code, so it sorts after every system, gets "-" as its
    // system and shows the whole key as its signal.
    const QualitySignalTable table(WithSignals({"odd", "G 1C"}));
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"G 1C", "odd"}));
    EXPECT_EQ(Column(table, QualitySignalTable::kSystem), (std::vector<std::string>{"GPS", "-"}));
    EXPECT_EQ(Column(table, QualitySignalTable::kSignal), (std::vector<std::string>{"1C", "odd"}));
}

// Each figure as the page shows it: a real one formatted, a missing, non-finite or impossible one as "-".
TEST(QualitySignalTableTest, FiguresAreShownOnlyWhenFiniteAndInRange) {
    // Each case sets one figure on a fresh signal and names the column and text expected. For
    // example 98.333 shows as "98.3", 0.41249 as "0.412", 393.33 as "393", and 44.25 as "44.2",
    // not "44.3". Negative counts, completeness over 100, negative multipath and C/N0 of 250 all
    // show "-".
    struct Case {
        const char* what;
        std::function<void(QualitySignalReport&)> set;
        size_t column;
        std::string shown;
    };
    using S = QualitySignalReport;
    const std::vector<Case> cases = {
        {"observations", [](S& s) { s.observations = 1180; }, QualitySignalTable::kObservations, "1180"},
        {"negative count", [](S& s) { s.observations = -1; }, QualitySignalTable::kObservations, "-"},
        {"expected", [](S& s) { s.expected = 1200; }, QualitySignalTable::kExpected, "1200"},
        {"completeness", [](S& s) { s.completenessPct = 98.333; }, QualitySignalTable::kCompleteness, "98.3"},
        {"completeness full", [](S& s) { s.completenessPct = 100; }, QualitySignalTable::kCompleteness,
         "100.0"},
        {"completeness missing", [](S&) {}, QualitySignalTable::kCompleteness, "-"},
        {"completeness NaN", [](S& s) { s.completenessPct = kNotANumber; }, QualitySignalTable::kCompleteness,
         "-"},
        {"completeness over 100", [](S& s) { s.completenessPct = 100.5; }, QualitySignalTable::kCompleteness,
         "-"},
        {"multipath", [](S& s) { s.multipathRmsM = 0.41249; }, QualitySignalTable::kMultipath, "0.412"},
        {"multipath infinite", [](S& s) { s.multipathRmsM = kInfinite; }, QualitySignalTable::kMultipath,
         "-"},
        {"multipath negative", [](S& s) { s.multipathRmsM = -0.2; }, QualitySignalTable::kMultipath, "-"},
        {"slips", [](S& s) { s.slips = 3; }, QualitySignalTable::kSlips, "3"},
        {"LLI slips", [](S& s) { s.lliSlips = 2; }, QualitySignalTable::kLliSlips, "2"},
        {"obs per slip", [](S& s) { s.observationsPerSlip = 393.33; },
         QualitySignalTable::kObservationsPerSlip, "393"},
        {"obs per slip NaN", [](S& s) { s.observationsPerSlip = kNotANumber; },
         QualitySignalTable::kObservationsPerSlip, "-"},
        {"C/N0", [](S& s) { s.cn0MeanDbHz = 44.25; }, QualitySignalTable::kCn0Mean, "44.2"},
        {"C/N0 impossible", [](S& s) { s.cn0MeanDbHz = 250; }, QualitySignalTable::kCn0Mean, "-"},
        {"C/N0 -infinite", [](S& s) { s.cn0MeanDbHz = -kInfinite; }, QualitySignalTable::kCn0Mean, "-"},
    };
    for (const Case& c : cases) {
        QualityReport report;
        // A fresh report per case means the row holds only that case's figure.
        c.set(report.signals["G 1C"]);
        const QualitySignalTable table(report);
        ASSERT_EQ(table.Rows().size(), 1u);
        EXPECT_EQ(table.Rows()[0].cells.at(c.column).text, c.shown) << c.what;
        // A cell carries a number exactly when its text is not "-", so sorting can tell a shown
        // value from a missing one.
        EXPECT_EQ(table.Rows()[0].cells.at(c.column).number.has_value(), c.shown != "-") << c.what;
    }
}

TEST(QualitySignalTableTest, ElevationBinsBecomeColumnsInTheOrderOfTheirLowerEdges) {
    QualityReport report;
    // Columns are the union of bin labels over all signals, ordered by lower edge, with "all"
    // last. The 80-90 bin gets a column even though its only value is NaN.
    report.signals["G 1C"].cn0ByElevation = {{"10-20", 38.04}, {"0-10", 31.5}, {"80-90", kNotANumber}};
    report.signals["G 2W"].cn0ByElevation = {{"50-60", 47.0}, {"all", 40.0}};
    const QualitySignalTable table(report);
    const std::vector<std::string>& headers = table.Headers();
    ASSERT_EQ(headers.size(), size_t(QualitySignalTable::kFixedColumns) + 5);
    EXPECT_EQ(std::vector<std::string>(headers.begin() + QualitySignalTable::kFixedColumns, headers.end()),
              (std::vector<std::string>{"C/N0 0-10\u00b0", "C/N0 10-20\u00b0", "C/N0 50-60\u00b0",
                                        "C/N0 80-90\u00b0", "C/N0 all\u00b0"}));
    ASSERT_EQ(table.Rows().size(), 2u);
    const auto bins = [&](size_t row) {
        const std::vector<QualityTableCell>& cells = table.Rows()[row].cells;
        std::vector<std::string> texts;
        for (size_t i = QualitySignalTable::kFixedColumns; i < cells.size(); ++i)
            texts.push_back(cells[i].text);
        return texts;
    };
    // 38.04 shows as "38.0", and a bin the signal lacks, or holds as NaN, shows "-".
    EXPECT_EQ(bins(0), (std::vector<std::string>{"31.5", "38.0", "-", "-", "-"}));
    EXPECT_EQ(bins(1), (std::vector<std::string>{"-", "-", "47.0", "-", "40.0"}));
}

TEST(QualitySignalTableTest, SortingPutsRowsWithoutAValueLastBothWaysAndKeepsTies) {
    QualityReport report;
    report.signals["G 1C"].completenessPct = 90;
    report.signals["G 2W"].completenessPct = 75;
    report.signals["R 1C"];  // no figure
    report.signals["E 1X"].completenessPct = 90;
    // R 1C has no figure and C 2I a NaN; both go last in either direction, R before C, as in the
    // table's own order.
    report.signals["C 2I"].completenessPct = kNotANumber;
    report.signals["J 1C"].completenessPct = 99;
    struct Case {
        size_t column;
        bool ascending;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        {QualitySignalTable::kCompleteness, true, {"G 2W", "G 1C", "E 1X", "J 1C", "R 1C", "C 2I"}},
        {QualitySignalTable::kCompleteness, false, {"J 1C", "G 1C", "E 1X", "G 2W", "R 1C", "C 2I"}},
        {QualitySignalTable::kSignal, true, {"G 1C", "R 1C", "J 1C", "E 1X", "C 2I", "G 2W"}},
        {QualitySignalTable::kSignal, false, {"G 2W", "C 2I", "E 1X", "G 1C", "R 1C", "J 1C"}},
        {QualitySignalTable::kSystem, false, {"J 1C", "C 2I", "E 1X", "R 1C", "G 1C", "G 2W"}},
        {QualitySignalTable::kSystem, true, {"G 1C", "G 2W", "R 1C", "E 1X", "C 2I", "J 1C"}},
    };
    for (const Case& c : cases) {
        QualitySignalTable table(report);
        table.SortBy(c.column, c.ascending);
        EXPECT_EQ(Keys(table), c.keys) << table.Headers()[c.column] << (c.ascending ? " up" : " down");
    }
}

TEST(QualitySignalTableTest, SortsOneSortAfterAnotherAndIgnoresAColumnPastTheLast) {
    QualityReport report;
    report.signals["G 1C"].slips = 2;
    report.signals["G 2W"].slips = 5;
    report.signals["R 1C"].slips = 1;
    QualitySignalTable table(report);
    table.SortBy(QualitySignalTable::kSlips, false);
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"G 2W", "G 1C", "R 1C"}));
    // A column index equal to the header count is past the last column and leaves the previous
    // order unchanged.
    table.SortBy(table.Headers().size(), true);
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"G 2W", "G 1C", "R 1C"}));
    table.SortBy(QualitySignalTable::kSlips, true);
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"R 1C", "G 1C", "G 2W"}));
}

}  // namespace
