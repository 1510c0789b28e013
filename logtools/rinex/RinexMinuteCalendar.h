#pragma once
// The calendar of a run of epochs, worked out once a minute: a day of 1 Hz epochs asks it 86,400
// times, and only the seconds change within a minute.

#include <array>
#include <cstdint>

#include "logtools/rinex/RinexTypes.h"

class RinexMinuteCalendar {
  public:
    RinexMinuteCalendar();

    // The calendar of the GPS time, as RinexGpsToCalendar gives it; minuteChanged tells whether
    // its date, hour or minute may differ from the time asked before (always true the first time).
    const RinexCalendar& Of(int week, double seconds, bool& minuteChanged);

    // The seconds of the calendar Of gave last as "%11.7f" writes them (11 columns, no end), or
    // blanks should they not fit; each value is formatted once while it keeps coming back in its
    // second's place (a 1 Hz run's seconds take 60 values).
    const char* SecondsField();

  private:
    bool known_ = false;
    int week_ = 0;
    long long minute_ = 0;  // whole minutes of the week
    RinexCalendar calendar_{};

    static constexpr int kSecondsFieldWidth = 11;
    struct SecondsText {
        uint64_t bits;  // of the seconds
        char text[kSecondsFieldWidth];
    };
    std::array<SecondsText, 64> secondsTexts_;  // by whole second of the minute
};
