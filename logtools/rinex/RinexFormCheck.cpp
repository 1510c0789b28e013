#include "logtools/rinex/RinexFormCheck.h"

#include "message/TextHelpers.h"

void RinexFormCheck::Real(std::string& text, const RinexFormRule& rule) {
    const double value = ReadFormReal(text, rule.width);
    if (value < rule.low || value > rule.high) return Refuse(text, rule.refusal);
    text = FormatString(rule.format, value);
}

void RinexFormCheck::Integer(std::string& text, const RinexFormRule& rule) {
    const int value = ReadFormInt(text, rule.width);
    if (value < rule.low || value > rule.high) return Refuse(text, rule.refusal);
    const bool negativeZero =
        rule.keepNegativeZero && value == 0 && IsNegativeNumberText(text.substr(0, rule.width));
    text = negativeZero ? std::string("-0") : FormatString(rule.format, value);
}

void RinexFormCheck::Refuse(std::string& text, const RinexFormMessage& refusal) {
    if (refusedText_ == RefusedText::kEmpty) text.clear();
    messages_.push_back(refusal);
    passed_ = false;
}
