#include "rinexread/RinexTime.h"

#include <cmath>

#include "message/GpsLeapSeconds.h"
#include "message/GpsTime.h"
#include "rinexread/RinexFields.h"

namespace {

constexpr double kBeiDouBehindGpsS = 14.0;

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

int FourDigitYear(int twoDigitYear) { return twoDigitYear >= 80 ? 1900 + twoDigitYear : 2000 + twoDigitYear; }

bool IsValidCalendar(const RinexEpochCalendar& time) {
    if (time.year < 1980 || time.year > 2200 || time.month < 1 || time.month > 12) return false;
    if (time.day < 1 || time.day > DaysInMonth(time.year, time.month)) return false;
    return time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59 && time.second >= 0 &&
           time.second < 61;
}

double SecondsSinceGpsEpoch(const RinexEpochCalendar& time) {
    static const int64_t kGpsEpochDays = DaysFromCivil(1980, 1, 6);
    const int64_t days = DaysFromCivil(time.year, time.month, time.day) - kGpsEpochDays;
    return double(days) * kDaySeconds + time.hour * 3600.0 + time.minute * 60.0 + time.second;
}

bool ParseTimeSystem(std::string_view text, RinexTimeSystem& system) {
    if (text == "GPS") system = RinexTimeSystem::Gps;
    else if (text == "GLO") system = RinexTimeSystem::Glonass;
    else if (text == "GAL") system = RinexTimeSystem::Galileo;
    else if (text == "BDT") system = RinexTimeSystem::BeiDou;
    else if (text == "QZS") system = RinexTimeSystem::Qzss;
    else if (text == "IRN") system = RinexTimeSystem::Irnss;
    else return false;
    return true;
}

RinexTimeSystem DefaultTimeSystem(char fileSystem) {
    switch (fileSystem) {
        case 'R': return RinexTimeSystem::Glonass;
        case 'E': return RinexTimeSystem::Galileo;
        case 'C': return RinexTimeSystem::BeiDou;
        case 'J': return RinexTimeSystem::Qzss;
        case 'I': return RinexTimeSystem::Irnss;
        default: return RinexTimeSystem::Gps;
    }
}

int TableLeapSeconds(double gpsSeconds) {
    const double week = std::floor(gpsSeconds / kWeekSeconds);
    GpsTime time;
    time.week = int32_t(week);
    time.millisecondsOfWeek = int32_t((gpsSeconds - week * kWeekSeconds) * 1000.0);
    return GpsLeapSecondsAt(time);
}

double ToGpsSeconds(double systemSeconds, RinexTimeSystem system, int leapSeconds) {
    switch (system) {
        case RinexTimeSystem::Glonass: {
            const int leap = leapSeconds >= 0 ? leapSeconds : TableLeapSeconds(systemSeconds);
            return systemSeconds + leap;
        }
        case RinexTimeSystem::BeiDou: return systemSeconds + kBeiDouBehindGpsS;
        default: return systemSeconds;
    }
}
