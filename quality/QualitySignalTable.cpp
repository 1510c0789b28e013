/*
 * Builds the display rows of a quality report, one per signal key. Each row has System and Signal,
 * the fixed figure columns and one C/N0 column for each elevation bin that any signal reports.
 * Each cell holds its text and, in numeric columns, the number it sorts by. A missing, non-finite
 * or out-of-range figure becomes "-" with no number. Rows start in system order and then by code,
 * and SortBy reorders them in place by any column, keeping cells without a number last.
 */
#include "quality/QualitySignalTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "message/TextHelpers.h"

namespace {

constexpr char kNoFigure[] = "-";
// A letter's position in this string is its rank: G is 0 and S is 6.
constexpr char kSystemOrder[] = "GRECJIS";

struct FigureRange {
    double low;
    double high;
};

// Ranges outside which a figure cannot be a real one (a fault in the file or the check).
constexpr FigureRange kPercentRange{0, 100};
constexpr FigureRange kMultipathRange{0, 1000};
constexpr FigureRange kPerSlipRange{0, 1e12};
constexpr FigureRange kCn0Range{0, 100};

// A negative count shows as "-" with no sort number.
QualityTableCell Count(long value) {
    if (value < 0) return {kNoFigure, std::nullopt};
    return {FormatString("%ld", value), double(value)};
}

QualityTableCell Figure(const std::optional<double>& value, FigureRange range, const char* format) {
    if (!value || !std::isfinite(*value) || *value < range.low || *value > range.high)
        return {kNoFigure, std::nullopt};
    return {FormatString(format, *value), *value};
}

// Letters not listed rank after every listed one, ordered among themselves by character code.
// sizeof is 8 here with the terminator, so 'X' gets 8 + 88 = 96.
double SystemRank(char letter) {
    const char* found = std::char_traits<char>::find(kSystemOrder, sizeof kSystemOrder - 1, letter);
    if (found != nullptr) return double(found - kSystemOrder);
    return double(sizeof kSystemOrder) + double(static_cast<unsigned char>(letter));
}

// "G 1C" into its letter and code; a key of another shape is all code, with no system.
std::pair<char, std::string> SplitKey(const std::string& key) {
    // "G 1C" gives ('G', "1C"), while "G1C" or "X" give '\0' and the whole key.
    if (key.size() >= 3 && key[1] == ' ') return {key[0], key.substr(2)};
    return {'\0', key};
}

// A bin's lower edge ("10-20" gives 10); none for a name that does not start with a number.
std::optional<double> LowerEdge(const std::string& bin) {
    const char* start = bin.c_str();
    char* end = nullptr;
    // The C locale keeps '.' as the decimal point whatever the process locale is.
    const double edge = strtod_l(start, &end, GetCLocale());
    if (end == start || !std::isfinite(edge)) return std::nullopt;
    return edge;
}

bool BinBefore(const std::string& a, const std::string& b) {
    const std::optional<double> edgeA = LowerEdge(a), edgeB = LowerEdge(b);
    // Bins with a number sort by it, so "5-10" comes before "10-20", which text order would
    // reverse. Numbered bins come before unnumbered ones, and equal edges or two unnumbered bins
    // fall back to text order.
    if (edgeA && edgeB && *edgeA != *edgeB) return *edgeA < *edgeB;
    if (edgeA.has_value() != edgeB.has_value()) return edgeA.has_value();
    return a < b;
}

}  // namespace

QualitySignalTable::QualitySignalTable(const QualityReport& report) {
    headers_ = {"System",     "Signal", "Observations", "Expected", "Completeness %",
                "MP RMS (m)", "Slips",  "LLI slips",    "Obs/slip", "C/N0 mean (dB-Hz)"};
    std::vector<std::string> bins;
    for (const auto& [key, signal] : report.signals)
        for (const auto& [bin, mean] : signal.cn0ByElevation)
            if (std::find(bins.begin(), bins.end(), bin) == bins.end()) bins.push_back(bin);
    std::sort(bins.begin(), bins.end(), BinBefore);
    for (const std::string& bin : bins) headers_.push_back("C/N0 " + bin + "\u00b0");

    for (const auto& [key, signal] : report.signals) {
        const auto [letter, code] = SplitKey(key);
        QualityTableRow row{key, {}};
        // Each row is sized to the headers so that column indexes line up in every row.
        row.cells.resize(headers_.size());
        row.cells[kSystem] = {letter == '\0' ? std::string(kNoFigure) : SystemName(letter),
                              letter == '\0' ? std::nullopt : std::optional<double>(SystemRank(letter))};
        row.cells[kSignal] = {code, std::nullopt};
        row.cells[kObservations] = Count(signal.observations);
        row.cells[kExpected] = Count(signal.expected);
        row.cells[kCompleteness] = Figure(signal.completenessPct, kPercentRange, "%.1f");
        row.cells[kMultipath] = Figure(signal.multipathRmsM, kMultipathRange, "%.3f");
        row.cells[kSlips] = Count(signal.slips);
        row.cells[kLliSlips] = Count(signal.lliSlips);
        row.cells[kObservationsPerSlip] = Figure(signal.observationsPerSlip, kPerSlipRange, "%.0f");
        row.cells[kCn0Mean] = Figure(signal.cn0MeanDbHz, kCn0Range, "%.1f");
        for (size_t i = 0; i < bins.size(); ++i) {
            const auto mean = signal.cn0ByElevation.find(bins[i]);
            row.cells[kFixedColumns + i] = mean == signal.cn0ByElevation.end()
                                               ? QualityTableCell{kNoFigure, std::nullopt}
                                               : Figure(mean->second, kCn0Range, "%.1f");
        }
        rows_.push_back(std::move(row));
    }
    std::stable_sort(rows_.begin(), rows_.end(), [](const QualityTableRow& a, const QualityTableRow& b) {
        const std::optional<double>& rankA = a.cells[kSystem].number;
        const std::optional<double>& rankB = b.cells[kSystem].number;
        // A ranked row comes before an unranked one, and two rows with the same rank, or both
        // without one, fall back to signal code.
        if (rankA != rankB) return rankA.has_value() && (!rankB || *rankA < *rankB);
        return a.cells[kSignal].text < b.cells[kSignal].text;
    });
}

void QualitySignalTable::SortBy(size_t column, bool ascending) {
    if (column >= headers_.size()) return;
    const bool numeric = IsNumeric(column);
    std::stable_sort(rows_.begin(), rows_.end(), [&](const QualityTableRow& a, const QualityTableRow& b) {
        const QualityTableCell& x = a.cells[column];
        const QualityTableCell& y = b.cells[column];
        if (!numeric) return ascending ? x.text < y.text : y.text < x.text;
        // Cells without a number go last in either direction. The comparison is true only when a
        // has a number and b has none.
        if (!x.number || !y.number) return x.number.has_value() && !y.number.has_value();
        return ascending ? *x.number < *y.number : *y.number < *x.number;
    });
}

std::string QualitySignalTable::SystemName(char letter) {
    static const std::map<char, std::string> kNames{{'G', "GPS"},    {'R', "GLONASS"}, {'E', "Galileo"},
                                                    {'C', "BeiDou"}, {'J', "QZSS"},    {'I', "NavIC"},
                                                    {'S', "SBAS"}};
    const auto found = kNames.find(letter);
    return found != kNames.end() ? found->second : std::string(1, letter);
}
