#include "message/LeadingDecimal.h"

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int64_t LeadingDecimal::Read(std::string_view text, size_t* consumed) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    const size_t firstDigit = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        value = value > (kSaturation - digit) / 10 ? kSaturation : value * 10 + digit;
    }
    if (consumed != nullptr) *consumed = i > firstDigit ? i : 0;
    return negative ? -value : value;
}

int32_t LeadingDecimal::ReadSaturated32(std::string_view text) { return Saturate32(Read(text)); }
