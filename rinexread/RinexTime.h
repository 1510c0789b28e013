#pragma once
// Epoch times of RINEX files as GPS seconds since 1980-01-06.

#include <string_view>

inline constexpr double kDaySeconds = 86400.0;
inline constexpr double kWeekSeconds = 604800.0;

struct RinexEpochCalendar {
    int year = 0;  // four digits
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    double second = 0;
};

enum class RinexTimeSystem { Gps, Glonass, Galileo, BeiDou, Qzss, Irnss };

// A two-digit year of a RINEX 2 file: 80-99 are 1980-1999, 00-79 2000-2079.
int FourDigitYear(int twoDigitYear);

// False when a field is out of its range (month 13, minute 60, a second of 61 or more).
bool IsValidCalendar(const RinexEpochCalendar& time);

// Seconds of the calendar counted from 1980-01-06 00:00 as they stand (no time system applied).
double SecondsSinceGpsEpoch(const RinexEpochCalendar& time);

// "GPS", "GLO", "GAL", "BDT", "QZS", "IRN"; false for anything else.
bool ParseTimeSystem(std::string_view text, RinexTimeSystem& system);
// The time system of a file's epochs when its header names none: that of its system letter.
RinexTimeSystem DefaultTimeSystem(char fileSystem);

// A time of the system turned into GPS time. GLONASS time is UTC here (RINEX files give GLONASS
// epochs in UTC): leapSeconds is GPS minus UTC, a negative value takes the built-in table's.
double ToGpsSeconds(double systemSeconds, RinexTimeSystem system, int leapSeconds);

// GPS minus UTC at a GPS time by the built-in table.
int TableLeapSeconds(double gpsSeconds);
