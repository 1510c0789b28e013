#pragma once
// GPS time to calendar, day-of-year tables and the geodesy helpers of the conversion.

#include "logtools/rinex/RinexTypes.h"

// week < 980 is read as the second 1024-week cycle (week + 1024).
void RinexGpsToCalendar(int week, double seconds, RinexCalendar& out);
// The seconds of the minute of a time of week, as RinexGpsToCalendar gives them.
double RinexSecondsOfMinute(double seconds);

// Day of year 1..366; a month outside 1..12 counts as January.
int RinexDayOfYear(int day, int month, int year);
void RinexDayOfYearToDate(int dayOfYear, int& day, int& month, int year);
bool RinexIsLeapYear(int year);

// Nearest whole number, halves away from zero.
double RoundHalfAway(double x);
// Packed +-DDDMMSS.sss to radians, with the sign of x.
double DdmmssToRadians(double packed);
// Fills header.x/y/z from header.latitude/longitude/height (WGS 84).
void MarkerPositionToEcef(RinexHeaderInfo& header);
// Latitude and longitude in radians, height in metres become the header's position and its
// x/y/z. A position that is no number, or that lies farther than kMaxApproxPositionRadius from
// the Earth's centre, is refused: false, and the header keeps the position it had.
bool TakeApproxPosition(RinexHeaderInfo& header, double latitude, double longitude, double height);
