#pragma once
// The raw-data view's message filter: whether a packet passes the typed filter text, and the list
// of filter texts that have matched (each once, sorted).

#include <cstddef>
#include <string>
#include <vector>

class RawDataFilter {
  public:
    // An NMEA sentence passes when the filter (blanks removed, upper case) occurs in it; a '?' in
    // the third place matches any talker letter there. Another packet passes when its name equals
    // the filter in brackets ("pvt1b" takes "[PVT1B]"); an empty filter passes only NMEA.
    // A passing filter joins the list: as typed for NMEA, normalised for the others.
    bool Admit(const std::string& typed, int type, const std::string& name, const char* data, size_t length);

    const std::vector<std::string>& Remembered() const { return remembered_; }

    // Blanks removed, upper case.
    static std::string Normalise(const std::string& typed);
    // The normalised filter in brackets; "" stays "".
    static std::string Bracketed(const std::string& typed);

  private:
    void Remember(const std::string& text);

    std::vector<std::string> remembered_;
};
