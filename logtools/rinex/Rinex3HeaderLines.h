#pragma once
// Header lines as RINEX 3 files write them: a 60-column body and the label in columns 61-80.

#include <cstdio>
#include <string>

#include "logtools/rinex/RinexTypes.h"

// The text cut to width columns, any control character as a blank, padded with blanks.
std::string Rinex3Field(const std::string& text, size_t width);
// Appends body and label as one header line.
void AppendRinex3HeaderLine(std::string& out, const std::string& body, const char* label);
// The lines every RINEX 3 file begins with: "RINEX VERSION / TYPE" with the body after the
// version (file type and system, from column 21), "PGM / RUN BY / DATE", and "COMMENT" when the
// header has one.
void AppendRinex3FileStart(std::string& out, const std::string& typeBody, const RinexHeaderInfo& header);
// Writes text whose lines end with LF alone, as RINEX 3 files are kept (and as Compact RINEX
// gives them back); false when the stream refused a byte.
bool WriteRinex3Text(FILE* out, const std::string& text);
// The local date text of the job ("MM/DD/YY HH:MM:SS") as RINEX 3 dates a file: "yyyymmdd hhmmss
// LCL"; any other text as it is.
std::string Rinex3CreationDate(const std::string& date);
