#pragma once
// Header lines as RINEX 3 files write them: a 60-column body and the label in columns 61-80.

#include <string>

// The text cut to width columns, any control character as a blank, padded with blanks.
std::string Rinex3Field(const std::string& text, size_t width);
// Appends body and label as one header line.
void AppendRinex3HeaderLine(std::string& out, const std::string& body, const char* label);
// The local date text of the job ("MM/DD/YY HH:MM:SS") as RINEX 3 dates a file: "yyyymmdd hhmmss
// LCL"; any other text as it is.
std::string Rinex3CreationDate(const std::string& date);
