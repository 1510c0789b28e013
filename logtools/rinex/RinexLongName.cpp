#include "logtools/rinex/RinexLongName.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "logtools/rinex/RinexTime.h"
#include "message/TextHelpers.h"

namespace {

constexpr size_t kLongSiteLength = 4;
constexpr size_t kLongCountryLength = 3;
constexpr int kLongNameLargestCount = 99;
// Interval and span differences this small are rounding, not data.
constexpr double kLongNameTolerance = 1e-3;

// Upper case letters and digits as they are, anything else as '_'.
std::string LongNameSafeUpper(const std::string& text, size_t length) {
    std::string out;
    for (const char c : text.substr(0, length)) {
        const auto byte = static_cast<unsigned char>(c);
        out += std::isalnum(byte) != 0 && byte < 0x80 ? char(std::toupper(byte)) : '_';
    }
    return out;
}

bool IsBlankText(const std::string& text) {
    for (const char c : text) {
        if (c != ' ') return false;
    }
    return true;
}

struct LongNameUnit {
    double seconds;
    char letter;
};

// A count of the largest unit that holds the time whole, or empty.
std::string WholeUnitCountField(double seconds, const LongNameUnit* units, int unitCount) {
    for (int i = unitCount - 1; i >= 0; --i) {
        const double count = seconds / units[i].seconds;
        const double whole = std::round(count);
        if (whole >= 1 && whole <= kLongNameLargestCount &&
            std::fabs(count - whole) * units[i].seconds < kLongNameTolerance) {
            return FormatString("%02d%c", int(whole), units[i].letter);
        }
    }
    return std::string();
}

// The whole count of the largest unit; else the time rounded up to the smallest unit whose count
// fits two digits, in the largest unit that holds that whole (23 h 50 min is "01D").
std::string UnitCountField(double seconds, const LongNameUnit* units, int unitCount) {
    if (std::string field = WholeUnitCountField(seconds, units, unitCount); !field.empty()) return field;
    for (int i = 0; i < unitCount; ++i) {
        const double count = std::ceil(seconds / units[i].seconds - kLongNameTolerance / units[i].seconds);
        if (count >= 1 && count <= kLongNameLargestCount)
            return WholeUnitCountField(count * units[i].seconds, units, unitCount);
    }
    return "00U";
}

}  // namespace

std::string RinexLongNameSite(const std::string& markerName, const std::string& logName) {
    std::string site = LongNameSafeUpper(IsBlankText(markerName) ? logName : markerName, kLongSiteLength);
    site.resize(kLongSiteLength, '_');
    return site;
}

std::string RinexLongNameCountry(const std::string& country) {
    if (IsBlankText(country)) return "XXX";
    std::string code = LongNameSafeUpper(country, kLongCountryLength);
    code.resize(kLongCountryLength, 'X');
    return code;
}

std::string RinexPeriodField(double spanSeconds) {
    static constexpr LongNameUnit kUnits[] = {
        {60.0, 'M'}, {3600.0, 'H'}, {86400.0, 'D'}, {365.0 * 86400.0, 'Y'}};
    if (!std::isfinite(spanSeconds) || spanSeconds < kLongNameTolerance) return "00U";
    // Spans under a minute are counted as a minute.
    return UnitCountField(std::max(spanSeconds, kUnits[0].seconds), kUnits, 4);
}

std::string RinexFrequencyField(double intervalSeconds) {
    static constexpr LongNameUnit kUnits[] = {{1.0, 'S'}, {60.0, 'M'}, {3600.0, 'H'}, {86400.0, 'D'}};
    if (!std::isfinite(intervalSeconds) || intervalSeconds < kLongNameTolerance) return "00U";
    if (intervalSeconds < 1.0 - kLongNameTolerance) {
        const double hertz = std::round(1.0 / intervalSeconds);
        if (hertz < 100) return FormatString("%02dZ", int(hertz));
        const double hundreds = std::round(hertz / 100);
        return hundreds <= kLongNameLargestCount ? FormatString("%02dC", int(hundreds)) : "00U";
    }
    return UnitCountField(intervalSeconds, kUnits, 4);
}

std::string MakeRinexLongName(const RinexLongNameParts& parts) {
    const RinexCalendar& t = parts.start;
    const int dayOfYear = RinexDayOfYear(t.day, t.month, t.year);
    std::string name =
        FormatString("%s00%s_R_%04d%03d%02d%02d_%s_", parts.site.c_str(), parts.country.c_str(), t.year,
                     dayOfYear, t.hour, t.minute, parts.period.c_str());
    if (!parts.frequency.empty()) name += parts.frequency + "_";
    return name + parts.content + "." + parts.extension;
}
