#pragma once
// The rows of the Quality page's table: one per system and signal of a quality report, its numbers
// as the page shows them. A value that is missing, not finite or out of its column's range shows
// as "-" and sorts last whichever way the column is sorted.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "quality/QualityReport.h"

struct QualityTableCell {
    std::string text;
    std::optional<double> number;  // what a numeric column sorts by
};

struct QualityTableRow {
    std::string key;  // the report's "G 1C"
    std::vector<QualityTableCell> cells;
};

class QualitySignalTable {
  public:
    // The fixed columns; one column per elevation bin of the report follows them.
    enum Column : size_t {
        kSystem,
        kSignal,
        kObservations,
        kExpected,
        kCompleteness,
        kMultipath,
        kSlips,
        kLliSlips,
        kObservationsPerSlip,
        kCn0Mean,
        kFixedColumns
    };

    // Rows in the systems' usual order (GPS, GLONASS, Galileo, BeiDou, QZSS, NavIC, SBAS, any
    // other by letter), then by signal code.
    explicit QualitySignalTable(const QualityReport& report);

    // The fixed titles, then "C/N0 0-10°" ... for the bins found in any signal, by their lower
    // edge.
    const std::vector<std::string>& Headers() const { return headers_; }
    const std::vector<QualityTableRow>& Rows() const { return rows_; }
    bool IsNumeric(size_t column) const { return column != kSignal; }

    // Sorts by column; rows that tie keep the order they had. A column past the last is ignored.
    void SortBy(size_t column, bool ascending);

    // "GPS" for 'G' and so on; the letter itself for one this table does not know.
    static std::string SystemName(char letter);

  private:
    std::vector<std::string> headers_;
    std::vector<QualityTableRow> rows_;
};
