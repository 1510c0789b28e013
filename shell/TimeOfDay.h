#pragma once
// A local time of day, and the clock the panes read it from (the real one in the program, a fixed
// one in tests).

#include <functional>

struct TimeOfDay {
    int hour = 0;  // 0-23
    int minute = 0;
    int second = 0;

    // The system's local time now.
    static TimeOfDay Now();
};

using TimeOfDayClock = std::function<TimeOfDay()>;
