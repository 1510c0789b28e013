#pragma once

#include <string>
#include <vector>

// CSV text as spreadsheets read it (RFC 4180): fields separated by commas, a field with a comma,
// quote or line break quoted with its quotes doubled, lines ended by CR LF.
class ChartCsv {
  public:
    explicit ChartCsv(const std::vector<std::string>& header) { Row(header); }
    void Row(const std::vector<std::string>& fields);
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

// A number for a CSV field with the given decimals, "." as the decimal point whatever the locale;
// empty for a non-finite value.
std::string CsvNumber(double value, int decimals);
