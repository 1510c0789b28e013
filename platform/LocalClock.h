#pragma once
// The PC's local date and time, injected so roll-over rules can be driven by a fake clock.

struct LocalDateTime {
    int year = 1970;  // four digits
    int month = 1;    // 1-12
    int day = 1;      // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;

    int SecondOfDay() const { return hour * 3600 + minute * 60 + second; }
};

class LocalClock {
  public:
    virtual ~LocalClock() = default;
    virtual LocalDateTime Now() const = 0;
};
