#pragma once
// How the conversion forms read the numbers typed into their boxes: like atoi and atof in the C
// locale (leading blanks skipped, reading stops at the first character that does not fit, no
// number reads as 0), optionally from the first characters of the text only.

#include <cstddef>
#include <string>

inline constexpr size_t kWholeText = std::string::npos;

// The leading decimal integer of the first width characters, saturated to the int range.
int ReadFormInt(const std::string& text, size_t width = kWholeText);
// The leading decimal real of the first width characters; a value that is not finite reads as 0.
double ReadFormReal(const std::string& text, size_t width = kWholeText);
// The text begins, after blanks, with a minus sign and a digit: "-0" is negative.
bool IsNegativeNumberText(const std::string& text);
// An angle as the engine takes it, +-DDDMMSS.sss: (|D| x 100 + |M|) x 100 + |S|, negated when
// negative (so "-0" degrees keep their south or west sign).
double PackDmsAngle(bool negative, double degrees, double minutes, double seconds);
