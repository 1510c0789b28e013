#include "loaders/LoaderLogLine.h"

#include <cstdio>

std::string LoaderLogLine(const LocalClock& clock, const std::string& text, const char* afterTime) {
    const LocalDateTime now = clock.Now();
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    return time + (afterTime + text) + "\r\n";
}
