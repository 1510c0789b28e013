#include "shell/TimeOfDay.h"

#include <ctime>

TimeOfDay TimeOfDay::Now() {
    const std::time_t now = std::time(nullptr);
    // Lines are stamped many times a second: the local time is worked out once per second.
    thread_local std::time_t lastSecond = -1;
    thread_local TimeOfDay last;
    if (now == lastSecond) return last;
    std::tm local{};
    // Only a time beyond the calendar fails here; midnight is shown then.
    last = localtime_r(&now, &local) == nullptr ? TimeOfDay{} : TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec};
    lastSecond = now;
    return last;
}
