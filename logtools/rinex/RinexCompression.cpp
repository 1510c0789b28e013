#include "logtools/rinex/RinexCompression.h"

#include <cstdio>

std::string CrinexDateText(std::time_t created) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm utc{};
    if (gmtime_r(&created, &utc) == nullptr) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%s-%02d %02d:%02d", utc.tm_mday, kMonths[utc.tm_mon % 12],
                  utc.tm_year % 100, utc.tm_hour, utc.tm_min);
    return text;
}
