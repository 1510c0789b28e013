#include "logtools/rinex/compact/RinexObsLayout.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace {

constexpr size_t kLabelColumn = 60;

// A right-aligned whole number in line[begin, end); false when blank or not a number.
bool ReadCount(std::string_view line, size_t begin, size_t end, int& value) {
    if (line.size() < end) return false;
    std::string_view field = line.substr(begin, end - begin);
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    if (field.empty()) return false;
    const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
    return result.ec == std::errc() && result.ptr == field.data() + field.size() && value >= 0;
}

}  // namespace

std::string_view RinexObsLayout::Label(std::string_view line) {
    if (line.size() <= kLabelColumn) return {};
    std::string_view label = line.substr(kLabelColumn);
    while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
    return label;
}

bool RinexObsLayout::Take(std::string_view line) {
    const std::string_view label = Label(line);
    if (label == "RINEX VERSION / TYPE") {
        const std::string field(line.substr(0, 9));
        char* end = nullptr;
        const double version = std::strtod(field.c_str(), &end);
        if (end == field.c_str() || !(version >= 1.0 && version < 10.0)) return false;
        version_ = version;
        return true;
    }
    if (label == "# / TYPES OF OBSERV") {
        int count = 0;
        if (ReadCount(line, 0, 6, count)) counts_[' '] = count;
        // A continuation line leaves its count field blank.
        return true;
    }
    if (label == "SYS / # / OBS TYPES") {
        const char system = line[0];
        if (system == ' ') return continuedSystem_ != 0;
        int count = 0;
        if (static_cast<unsigned char>(system) >= counts_.size() || !ReadCount(line, 3, 6, count))
            return false;
        counts_[static_cast<unsigned char>(system)] = count;
        continuedSystem_ = system;
        return true;
    }
    return true;
}

int RinexObsLayout::TypeCount(char system) const {
    if (!IsVersion3()) return counts_[' '];
    const auto index = static_cast<unsigned char>(system);
    return index < counts_.size() ? counts_[index] : 0;
}
