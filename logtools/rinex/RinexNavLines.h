#pragma once
// Lines the GPS and GLONASS navigation files share.

#include <string>

#include "logtools/rinex/RinexTypes.h"

// "PGM / RUN BY / DATE " and "COMMENT             ".
std::string NavProgramLines(const RinexHeaderInfo& header);
// "LEAP SECONDS        " and "END OF HEADER" (no line end: every record starts with one).
std::string NavHeaderEnd(const RinexHeaderInfo& header);
// The first record line: satellite number, epoch and three values.
std::string NavRecordFirstLine(int number, const RinexCalendar& epoch, double a, double b, double c);
// A continuation line of four values.
std::string NavRecordLine(double a, double b, double c, double d);
// A continuation line of two values and two blank fields.
std::string NavRecordLine(double a, double b);
