#pragma once
// RINEX 2 GPS and GLONASS navigation files and their D-exponent number formats.

#include <cstdio>
#include <string>

#include "logtools/rinex/RinexTypes.h"
#include "message/CZephEPHEM1B.h"
#include "message/GpsSubframes.h"

// " .123456789012D-04": 12 truncated mantissa digits after the point, right-aligned in width.
std::string FormatDExponent(double x, int width = 19, int digits = 12);
// "1.3039D-08": the leading digit before the point, rounded, right-aligned in width.
std::string FormatDExponentShort(double x, int width, int digits);

void WriteGpsNavHeader(FILE* nav, const RinexHeaderInfo& header);
void WriteGpsNavRecord(FILE* nav, int prn, const GpsEphemerisRecord& record);
void WriteGlonassNavHeader(FILE* nav, const RinexHeaderInfo& header);
void WriteGlonassNavRecord(FILE* nav, int slot, const GlnEphemerisRecord& record, const RinexHeaderInfo& header);
// Ends a navigation file's last line.
void FinishNavFile(FILE* nav);

// Decodes the message's subframe words against its frame week and sets the transmission time.
void UnpackEphemFromMessage(const CZephEPHEM1B& message, GpsEphemerisRecord& record, double transmissionTime);
