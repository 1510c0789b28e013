#pragma once
// The PRN filter of the MEAS1B and CHNLSTATUS1B dumps: a sorted list; empty means no filter.

#include <string>
#include <vector>

class DumpPrnFilter {
  public:
    void Clear() { prns_.clear(); }
    void Add(int prn);  // keeps the list ascending; duplicates stay
    bool IsSet() const { return !prns_.empty(); }
    bool IsWanted(int prn) const;  // true when no filter is set or prn is listed
    std::string FormatList() const;  // "3, 7, 12"

  private:
    std::vector<int> prns_;
};
