#pragma once
// Fixed-column fields of RINEX lines read in place: no copies, no streams. A field past the end
// of a short line is blank.

#include <cstdint>
#include <string_view>

enum class FieldRead { Blank, Value, Bad };

// The width characters of line from column start (0-based), cut at the line's end.
std::string_view FieldAt(std::string_view line, size_t start, size_t width);
bool IsBlank(std::string_view text);

// A decimal number with optional sign, point and exponent (E or D, as FORTRAN writes it),
// surrounded by blanks; the value is finite.
FieldRead ReadNumber(std::string_view field, double& value);
// A whole number surrounded by blanks.
FieldRead ReadInteger(std::string_view field, int64_t& value);
// The same into an int; a value beyond an int's range is bad.
FieldRead ReadInt(std::string_view field, int& value);

// The label of a header line (columns 61-80) without trailing blanks.
std::string_view HeaderLabel(std::string_view line);

// Days from 1970-01-01 of a Gregorian date.
int64_t DaysFromCivil(int64_t year, int month, int day);
