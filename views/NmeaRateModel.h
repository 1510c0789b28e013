#pragma once
// The NMEA output-rate view's two tables apart from the widgets: arriving sentences fill the
// contents of their rows, and the receiver's output listing ("[OUTPUT]NMEAGGA,ONTIME,0.5") sets
// the rates. While a rate is being edited the contents stay as they are.

#include <string>
#include <string_view>

#include "views/NmeaRateTable.h"

class NmeaRateModel {
  public:
    NmeaRateModel();

    NmeaRateTable& Almanac() { return almanac_; }
    NmeaRateTable& Regular() { return regular_; }
    const NmeaRateTable& Almanac() const { return almanac_; }
    const NmeaRateTable& Regular() const { return regular_; }

    // A sentence for the first table with a row for its address; true when a row's contents changed.
    bool TakeSentence(std::string_view sentence);
    // One line of the listing, "[OUTPUT]" included; true when it named a command of a table.
    bool TakeListingLine(const std::string& line);

    void SetEditing(bool editing) { editing_ = editing; }
    bool IsEditing() const { return editing_; }

  private:
    NmeaRateTable almanac_;
    NmeaRateTable regular_;
    bool editing_ = false;
};
