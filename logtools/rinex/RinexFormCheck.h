#pragma once
// The range check of a conversion form's boxes, shared by both programs' forms: a value is read
// from the first width characters of its box, refused with the rule's message when out of range,
// and rewritten in the rule's format when accepted. The form decides whether a refused box keeps
// its text or is emptied.

#include <cstddef>
#include <string>

#include "logtools/rinex/RinexFormFields.h"
#include "logtools/rinex/RinexFormNumbers.h"

struct RinexFormRule {
    double low;
    double high;
    const char* format;  // the accepted value's text, from a double (Real) or an int (Integer)
    RinexFormMessage refusal;
    size_t width = kWholeText;
    // "-0" stays "-0": for degrees its sign is the hemisphere.
    bool keepNegativeZero = false;
};

class RinexFormCheck {
  public:
    enum class RefusedText { kKeep, kEmpty };

    // messages must outlive the check; each refusal adds one.
    RinexFormCheck(RinexFormMessages& messages, RefusedText refusedText)
        : messages_(messages), refusedText_(refusedText) {}

    void Real(std::string& text, const RinexFormRule& rule);
    void Integer(std::string& text, const RinexFormRule& rule);
    // True while no value was refused.
    bool Passed() const { return passed_; }

  private:
    void Refuse(std::string& text, const RinexFormMessage& refusal);

    RinexFormMessages& messages_;
    const RefusedText refusedText_;
    bool passed_ = true;
};
