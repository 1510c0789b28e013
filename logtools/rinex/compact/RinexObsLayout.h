#pragma once
// What the records of an observation file look like, as its header lines declare it: the RINEX
// version and how many observables a satellite of each system carries.

#include <array>
#include <string_view>

class RinexObsLayout {
  public:
    // Takes one header line (also one of the header records after an event flag 4). False when a
    // line the layout depends on cannot be read.
    bool Take(std::string_view line);

    bool HasVersion() const { return version_ > 0.0; }
    double Version() const { return version_; }
    bool IsVersion3() const { return version_ >= 3.0; }
    // Observables of a satellite of this system letter ('G', 'R'...); RINEX 2 lists one set for all.
    // 0 when the header declares none.
    int TypeCount(char system) const;

    // The label of a header line (columns 61-80), without trailing blanks.
    static std::string_view Label(std::string_view line);

  private:
    double version_ = 0.0;
    std::array<int, 128> counts_{};  // by system letter; RINEX 2 keeps its count under ' '
    // A list that goes on in continuation lines keeps its count from its first line.
    char continuedSystem_ = 0;
};
