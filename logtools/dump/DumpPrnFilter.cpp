#include "logtools/dump/DumpPrnFilter.h"

#include <algorithm>

void DumpPrnFilter::Add(int prn) {
    prns_.insert(std::upper_bound(prns_.begin(), prns_.end(), prn), prn);
}

bool DumpPrnFilter::IsWanted(int prn) const {
    return prns_.empty() || std::binary_search(prns_.begin(), prns_.end(), prn);
}

std::string DumpPrnFilter::FormatList() const {
    std::string text;
    for (size_t i = 0; i < prns_.size(); ++i) {
        if (i) text += ", ";
        text += std::to_string(prns_[i]);
    }
    return text;
}
