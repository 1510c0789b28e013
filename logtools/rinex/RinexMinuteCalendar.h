#pragma once
// The calendar of a run of epochs, worked out once a minute: a day of 1 Hz epochs asks it 86,400
// times, and only the seconds change within a minute.

#include "logtools/rinex/RinexTypes.h"

class RinexMinuteCalendar {
  public:
    // The calendar of the GPS time, as RinexGpsToCalendar gives it; minuteChanged tells whether
    // its date, hour or minute may differ from the time asked before (always true the first time).
    const RinexCalendar& Of(int week, double seconds, bool& minuteChanged);

  private:
    bool known_ = false;
    int week_ = 0;
    long long minute_ = 0;  // whole minutes of the week
    RinexCalendar calendar_{};
};
