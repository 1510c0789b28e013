#include "logtools/rinex/RinexMinuteCalendar.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "logtools/rinex/FixedField.h"
#include "logtools/rinex/RinexTime.h"

namespace {

void PutSecondsField(double seconds, char* text) {
    if (!FormatFixedField<7, 11>(seconds, text)) std::memset(text, ' ', 11);
}

}  // namespace

RinexMinuteCalendar::RinexMinuteCalendar() {
    static_assert(kSecondsFieldWidth == 11);
    for (SecondsText& entry : secondsTexts_) {
        entry.bits = std::bit_cast<uint64_t>(0.0);
        PutSecondsField(0.0, entry.text);
    }
}

const RinexCalendar& RinexMinuteCalendar::Of(int week, double seconds, bool& minuteChanged) {
    // Within the week the date, hour and minute follow from the whole minute alone; any other
    // time (no number, or before the week) is worked out in full.
    if (!(seconds >= 0.0 && seconds < 1e15)) {
        known_ = false;
        minuteChanged = true;
        RinexGpsToCalendar(week, seconds, calendar_);
        return calendar_;
    }
    const long long minute = static_cast<long long>(std::floor(seconds)) / 60;
    minuteChanged = !known_ || week != week_ || minute != minute_;
    if (minuteChanged) {
        RinexGpsToCalendar(week, seconds, calendar_);
        known_ = true;
        week_ = week;
        minute_ = minute;
    } else {
        calendar_.seconds = RinexSecondsOfMinute(seconds);
    }
    return calendar_;
}

const char* RinexMinuteCalendar::SecondsField() {
    const double seconds = calendar_.seconds;
    const auto bits = std::bit_cast<uint64_t>(seconds);
    const size_t place =
        seconds >= 0.0 && seconds < double(secondsTexts_.size()) ? static_cast<size_t>(seconds) : 0;
    SecondsText& entry = secondsTexts_[place];
    if (entry.bits != bits) {
        PutSecondsField(seconds, entry.text);
        entry.bits = bits;
    }
    return entry.text;
}
