/*
 * Turns a quality report into text for display. Facts builds named values in a fixed order, and
 * Events merges gaps and clock jumps into one list in time order. Each value goes through a helper
 * that gives "-" when the value is missing, negative where that cannot be real, not finite or out
 * of range. Times beyond the last allowed GPS second therefore never reach the calendar
 * conversion.
 */
#include "quality/QualityOverview.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "message/TextHelpers.h"
#include "quality/QualityTimeText.h"

namespace {

constexpr char kNothingToShow[] = "-";
// Past any file's times (week 10000 is in 2171); keeps the calendar's arithmetic in range.
constexpr double kLastGpsSeconds = 10000.0 * 604800.0;
// A length may span the whole allowed time range.
constexpr double kLongestSeconds = kLastGpsSeconds;

// Pairs the count with the right noun: 1 gives "1 jump", while 0 or 3 give "0 jumps" and "3
// jumps".
std::string Plural(long count, const char* one, const char* many) {
    return FormatString("%ld %s", count, count == 1 ? one : many);
}

std::string OptionalTime(const std::optional<double>& gpsSeconds) {
    return gpsSeconds ? QualityOverview::GpsTimeText(*gpsSeconds) : std::string(kNothingToShow);
}

std::string EpochsText(const QualityReport& report) {
    // A negative count stands for unknown. The percentage is added only when expected is above 0,
    // so nothing is divided by zero: 45 of 60 gives "45 of 60 expected (75.0 %)".
    if (report.epochsPresent < 0 || report.epochsExpected < 0) return kNothingToShow;
    std::string text = FormatString("%ld of %ld expected", report.epochsPresent, report.epochsExpected);
    if (report.epochsExpected > 0)
        text +=
            FormatString(" (%.1f %%)", 100.0 * double(report.epochsPresent) / double(report.epochsExpected));
    return text;
}

std::string MaskText(double degrees) {
    // An elevation outside −90 to 90 degrees cannot be real.
    if (!std::isfinite(degrees) || degrees < -90 || degrees > 90) return kNothingToShow;
    return FormatString("%g\u00b0", degrees);
}

std::string GapsText(const QualityReport& report) {
    if (report.gaps.empty()) return "none";
    double total = 0;
    for (const auto& [start, length] : report.gaps) total += length;
    // Gives the number of gaps and their total length: gaps of 30 and 60 s give "2, 90 s in all".
    return FormatString("%zu, ", report.gaps.size()) + QualityOverview::SecondsText(total) + " in all";
}

// Where the receiver stood for the satellites' elevations.
std::string PositionText(const std::string& source) {
    if (source == "header") return "the file's header";
    if (source == "log fix") return "the log's fix";
    if (source == "code-only fix") return "a fix from the codes";
    if (source == "none") return "none: no elevations";
    // A source not listed above is shown as it stands.
    return source;
}

}  // namespace

std::vector<QualityFact> QualityOverview::Facts(const QualityReport& report) {
    return {
        {"File", report.file},
        {"Epochs", EpochsText(report)},
        {"Interval", report.intervalS ? SecondsText(*report.intervalS) : std::string(kNothingToShow)},
        {"First epoch", OptionalTime(report.firstGpsSeconds)},
        {"Last epoch", OptionalTime(report.lastGpsSeconds)},
        {"Elevation mask", MaskText(report.elevationMaskDeg)},
        {"Gaps", GapsText(report)},
        {"Clock jumps", report.clockJumps.empty() ? std::string("none")
                                                  : Plural(long(report.clockJumps.size()), "jump", "jumps")},
        {"Position from", PositionText(report.extra.positionSource)},
        {"Without orbit", report.extra.observationsUnplaced < 0
                              ? std::string(kNothingToShow)
                              : Plural(report.extra.observationsUnplaced, "observation", "observations")},
    };
}

std::vector<std::string> QualityOverview::Events(const QualityReport& report) {
    // A time that cannot be shown sorts after every other.
    std::vector<std::pair<double, std::string>> events;
    // Non-finite times become infinity so they sort last. A NaN key would break the ordering that
    // stable_sort needs.
    const auto at = [](double time) { return std::isfinite(time) ? time : INFINITY; };
    for (const auto& [start, length] : report.gaps)
        events.emplace_back(at(start), "Gap from " + GpsTimeText(start) + ", " + SecondsText(length));
    for (double jump : report.clockJumps) events.emplace_back(at(jump), "Clock jump at " + GpsTimeText(jump));
    // Stable, and gaps are added first, so at equal times a gap is listed before a clock jump.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> lines;
    for (auto& [time, line] : events) lines.push_back(std::move(line));
    return lines;
}

std::string QualityOverview::GpsTimeText(double gpsSeconds) {
    if (!std::isfinite(gpsSeconds) || gpsSeconds < 0 || gpsSeconds > kLastGpsSeconds) return kNothingToShow;
    return QualityIsoTime(gpsSeconds);
}

std::string QualityOverview::SecondsText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0 || seconds > kLongestSeconds) return kNothingToShow;
    // Prints three decimals, then drops trailing zeros and a bare point: 30 gives "30.000", then
    // "30.", then "30 s"; 0.1 gives "0.1 s"; 0.0001 gives "0 s".
    std::string text = FormatString("%.3f", seconds);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text + " s";
}
