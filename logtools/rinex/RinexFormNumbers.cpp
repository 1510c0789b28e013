#include "logtools/rinex/RinexFormNumbers.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "message/TextHelpers.h"

namespace {

std::string Head(const std::string& text, size_t width) { return text.substr(0, width); }

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

int ReadFormInt(const std::string& text, size_t width) {
    const std::string head = Head(text, width);
    size_t i = 0;
    while (i < head.size() && IsBlank(head[i])) ++i;
    bool negative = false;
    if (i < head.size() && (head[i] == '-' || head[i] == '+')) negative = head[i++] == '-';
    long long value = 0;
    for (; i < head.size() && std::isdigit(static_cast<unsigned char>(head[i])) != 0; ++i) {
        value = value * 10 + (head[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double ReadFormReal(const std::string& text, size_t width) {
    const double value = StringToDouble(Head(text, width));
    return std::isfinite(value) ? value : 0.0;
}

bool IsNegativeNumberText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return i + 1 < text.size() && text[i] == '-' &&
           std::isdigit(static_cast<unsigned char>(text[i + 1])) != 0;
}

double PackDmsAngle(bool negative, double degrees, double minutes, double seconds) {
    const double magnitude = (std::fabs(degrees) * 100.0 + std::fabs(minutes)) * 100.0 + std::fabs(seconds);
    return negative ? -magnitude : magnitude;
}
