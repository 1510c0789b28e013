#include "logtools/dump/DumpInputText.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "message/TextFields.h"
#include "message/TextHelpers.h"

namespace {

// Leading decimal integer as atoi reads it, saturated to int.
int LeadingInt(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

}  // namespace

double ParseDmsText(const std::string& text) {
    const bool negative = !text.empty() && text[0] == '-';
    const double v = StringToDouble(negative ? text.substr(1) : text);
    const double degrees = std::trunc(v / 10000.0);
    const double minutes = std::trunc((v - degrees * 10000.0) / 100.0);
    const double seconds = v - degrees * 10000.0 - minutes * 100.0;
    const double result = degrees + minutes / 60.0 + seconds / 3600.0;
    return negative ? -result : result;
}

DumpTruthPosition ParseTruthPosition(const std::string& text) {
    std::vector<std::string> fields = SplitFields(text, ":", EmptyFields::kDrop);
    fields.resize(3);
    return {ParseDmsText(fields[0]), ParseDmsText(fields[1]), StringToDouble(fields[2])};
}

bool ParsePrnList(const std::string& text, DumpPrnFilter* filter) {
    for (const std::string& item : SplitFields(text, ", :", EmptyFields::kDrop)) {
        const int prn = LeadingInt(item);
        if (prn == 0) {
            filter->Clear();
            return false;
        }
        filter->Add(prn);
    }
    return true;
}

std::string BracketMnemonic(const std::string& text) {
    std::string name = text;
    if (name.empty() || name.front() != '[') name.insert(0, 1, '[');
    if (name.back() != ']') name += ']';
    return name;
}
