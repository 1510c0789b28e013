#pragma once
// Numbers in the D-exponent form of RINEX navigation files.

#include <string>

// " .123456789012D-04": 12 truncated mantissa digits after the point, right-aligned in width.
std::string FormatDExponent(double x, int width = 19, int digits = 12);
// "1.3039D-08": the leading digit before the point, rounded, right-aligned in width. A
// three-digit exponent is written whole, with one decimal fewer when the field needs it.
std::string FormatDExponentShort(double x, int width, int digits);
