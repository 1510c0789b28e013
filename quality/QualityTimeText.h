#pragma once
// Numbers and GPS times as the quality check's texts write them, whatever the program's locale.

#include <optional>
#include <string>

// ISO 8601 of GPS seconds since 1980-01-06, in GPS time (no zone: GPS time is not UTC):
// "2005-04-02T00:00:30", with milliseconds when the time has a fraction.
std::string QualityIsoTime(double gpsSeconds);
// Fixed notation with that many decimals; "null" for none or a value that is no number.
std::string QualityNumber(std::optional<double> value, int decimals);
