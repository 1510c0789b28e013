#pragma once

#include <locale.h>

#include <cfloat>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

// The process-wide "C" locale object, for the C-locale number conversions (strtod_l, uselocale). Created
// once and never freed; may be (locale_t)0 only if the C library cannot create it.
locale_t GetCLocale();

// printf-style formatting into a new string. Numbers always use the C locale ('.' as decimal point),
// whatever the process locale is. An encoding error gives an empty string.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args);

// printf-style output to a file as a text-mode stream of the receiver tools writes it: C-locale
// numbers, and every LF written as CR LF (so "\r\n" in the format gives CR CR LF). Returns false
// when the stream refused a byte.
bool PrintTextMode(FILE* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool WriteTextMode(FILE* out, const std::string& text);

// Whether part occurs anywhere in text.
inline bool ContainsText(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The index-th comma-separated field of an ASCII receiver reply such as "[KEYWORD]a,b,c*hh\r\n". Field 0
// follows the keyword's closing bracket; the keyword is never returned; CR, LF or '*' ends the reply. With
// removeSpaces every blank is deleted first. A negative index, or one beyond the last field, gives an empty
// string.
std::string GetReplyField(const std::string& reply, int index, bool removeSpaces);

// What a reply's values are read from: its text up to the first CR, LF or '*', as GetReplyField
// reads it. A check suffix ('*' and hexadecimal digits, as the lines of a profile listing carry)
// is never part of a value: "[PROCESSRATE]10,10*9518\r\n" gives "[PROCESSRATE]10,10".
std::string ReplyLineText(const std::string& reply);

// Splits an angle into whole degrees (always the magnitude), whole minutes and seconds. Returns false, with
// nothing written, unless -360 < degrees < 360.
bool DegreesToDMS(double degrees, int* deg, int* min, double* sec);

// Decimal value of the text (saturated to the 32-bit range) cut to its low 16 bits; text without a number
// gives 0.
uint16_t StringToUShort(const std::string& text);

// Decimal value of the text read in the C locale; text without a number gives 0.
double StringToDouble(const std::string& text);

// StringToDouble's value when it is finite and within [low, high]: "12abc" gives 12 and text without a
// number 0, while "NAN", "INF" and "1e999" give none, as does any value outside the range.
std::optional<double> StringToDoubleInRange(const std::string& text, double low = -DBL_MAX,
                                            double high = DBL_MAX);

// The integer at the start of the text as strtol reads it ("12abc" gives 12, text without digits 0)
// when it lies within [low, high]; none otherwise, however many digits it has.
std::optional<int32_t> StringToIntInRange(const std::string& text, int32_t low = INT32_MIN,
                                          int32_t high = INT32_MAX);

// The text without the white space at its ends.
std::string TrimWhiteSpace(const std::string& text);

// The whole text as a finite decimal real in the C locale ("1.5", "-2", "1e3"); none for an empty
// text, one with anything after the number ("12abc", "1.5 m"), hexadecimal, "NAN" or "INF", and a
// value out of [low, high].
std::optional<double> WholeTextToDouble(const std::string& text, double low = -DBL_MAX,
                                        double high = DBL_MAX);
// The whole text as a decimal integer ("12", "-7", "+7") within [low, high]; none otherwise.
std::optional<int32_t> WholeTextToInt(const std::string& text, int32_t low = INT32_MIN,
                                      int32_t high = INT32_MAX);

// Number of set bits in the mask.
uint8_t CountSetBits(uint32_t mask);
