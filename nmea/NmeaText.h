#pragma once
// The text of NMEA 0183 sentences: the checksum, the sentence's end and the fields' number formats.
// A value that is missing gives an empty field.

#include <cstddef>
#include <optional>
#include <string>

// The longest sentence NMEA 0183 allows, '$' to LF.
inline constexpr size_t kNmeaMaxSentenceBytes = 82;

// The two hex digits of the XOR of the bytes between '$' and '*'.
std::string NmeaChecksum(const std::string& body);
// "$...." with "*hh" and CR LF after it.
std::string NmeaSealed(const std::string& body);

// "ddmm.mm..." (degreeDigits 2) or "dddmm.mm..." (3) of the absolute value, minutes rounded first so
// they carry into the degrees rather than reading 60.
std::string NmeaDegreesMinutes(double degrees, int degreeDigits, int minuteDecimals);
// "hhmmss.ss", wrapping at midnight after rounding.
std::string NmeaTimeOfDay(double secondsOfDay);
// The value with the decimals given, without a sign on one that rounds to zero; empty when missing.
std::string NmeaDecimal(std::optional<double> value, int decimals);
