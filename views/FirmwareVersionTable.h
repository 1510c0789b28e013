#pragma once
// The firmware versions the receiver named in its "[VERSION]" reply lines, one row per
// component. No Qt.

#include <array>
#include <string>

#include "message/VersionLine.h"

class FirmwareVersionTable {
  public:
    struct Row {
        const char* component;  // the reply's component word, one of FirmwareComponent
        const char* label;      // the row's label
        std::string version;
    };
    static constexpr int kRowCount = 6;

    FirmwareVersionTable();

    // One "[VERSION]" reply line as split: a known component word (exact case) stores its
    // version. Returns true when a row was stored.
    bool Apply(const VersionLine& line);
    void Clear();

    const std::array<Row, kRowCount>& Rows() const { return rows_; }
    // The version of a component word; empty when unknown or not yet named.
    std::string VersionOf(const std::string& component) const;

  private:
    std::array<Row, kRowCount> rows_;
};
