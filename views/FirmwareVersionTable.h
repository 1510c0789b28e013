#pragma once
// The firmware versions the receiver named in its "[VERSION]" reply lines, one row per
// component. No Qt.

#include <array>
#include <string>

class FirmwareVersionTable {
  public:
    struct Row {
        const char* component;  // the reply's component word, one of FirmwareComponent
        const char* label;      // the row's label
        std::string version;
    };
    static constexpr int kRowCount = 6;

    FirmwareVersionTable();

    // One reply line after "[VERSION]" ("NAV, 2.3.1\r\n"): cut at its line end and check suffix,
    // split at its first comma; a known component word (exact case) stores the rest, blanks before
    // it skipped.
    // Returns true when a row was stored.
    bool ApplyLine(const std::string& componentLine);
    void Clear();

    const std::array<Row, kRowCount>& Rows() const { return rows_; }
    // The version of a component word; empty when unknown or not yet named.
    std::string VersionOf(const std::string& component) const;

  private:
    std::array<Row, kRowCount> rows_;
};
