#include "shell/CorrectionAgeBar.h"

#include <cstdint>

#include "message/LeadingDecimal.h"

int CorrectionAgeBar::Position(const std::string& ageText, int limit) {
    if (ageText.empty() || limit <= 0) return 0;
    const int64_t age = LeadingDecimal::Read(ageText);
    if (!LeadingDecimal::FitsInt32(age)) return 0;
    const double position = double(kLength) * double(age) / double(limit);
    if (position >= kLength) return kLength;
    if (position < kLowest) return kLowest;
    return static_cast<int>(position);
}
