#include "shell/TimeOfDay.h"

#include <ctime>

TimeOfDay TimeOfDay::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Only a time beyond the calendar fails here; midnight is shown then.
    if (localtime_r(&now, &local) == nullptr) return {};
    return {local.tm_hour, local.tm_min, local.tm_sec};
}
