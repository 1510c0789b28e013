#include "charts/ChartAxis.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iterator>
#include <utility>

#include "message/TextHelpers.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;
// 1980-01-06 00:00, the GPS epoch, in Unix seconds (GPS time has no leap seconds: kept as it is).
constexpr double kGpsEpochUnix = 315964800.0;

double NiceStep(double span, int maxTicks) {
    const double rough = span / std::max(1, maxTicks);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= rough) return factor * power;
    return 10.0 * power;
}

std::string TickLabel(double value, double step) {
    const int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
    const double shown = std::fabs(value) < step * 1e-6 ? 0.0 : value;  // no "-0"
    return FormatString("%.*f", decimals, shown);
}

}  // namespace

ChartAxis ValueAxis(double low, double high, int maxTicks) {
    ChartAxis axis;
    if (!std::isfinite(low) || !std::isfinite(high)) {
        low = 0;
        high = 1;
    }
    if (low > high) std::swap(low, high);
    if (high - low < 1e-9) {
        const double pad = std::max(1.0, std::fabs(low) * 0.1);
        low -= pad;
        high += pad;
    }
    const double step = NiceStep(high - low, std::max(1, maxTicks - 1));
    axis.low = std::floor(low / step + 1e-9) * step;
    axis.high = std::ceil(high / step - 1e-9) * step;
    for (double value = axis.low; value <= axis.high + step * 1e-6; value += step)
        axis.ticks.push_back({value, TickLabel(value, step)});
    return axis;
}

ChartAxis TimeAxis(HistoryTime from, HistoryTime to, int maxTicks) {
    ChartAxis axis;
    axis.low = from;
    axis.high = to > from ? to : from + 1;
    static constexpr double kSteps[] = {10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600};
    double step = kSteps[std::size(kSteps) - 1];
    for (const double candidate : kSteps) {
        if ((axis.high - axis.low) / candidate <= std::max(1, maxTicks)) {
            step = candidate;
            break;
        }
    }
    for (double t = std::ceil(axis.low / step) * step; t <= axis.high; t += step) {
        std::string label = GpsTimeOfDayText(t);
        if (step >= 60) label.resize(5);
        axis.ticks.push_back({t, label});
    }
    return axis;
}

std::string GpsTimeOfDayText(HistoryTime time) {
    const double ofDay = std::fmod(std::fmod(std::floor(time), kSecondsPerDay) + kSecondsPerDay, kSecondsPerDay);
    const int seconds = int(ofDay);
    return FormatString("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

std::string GpsTimeIsoText(HistoryTime time) {
    const double whole = std::floor(time);
    const time_t unix = time_t(whole + kGpsEpochUnix);
    std::tm parts{};
    gmtime_r(&unix, &parts);
    const int tenths = std::min(9, int((time - whole) * 10 + 1e-6));
    return FormatString("%04d-%02d-%02dT%02d:%02d:%02d.%d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                        parts.tm_hour, parts.tm_min, parts.tm_sec, tenths);
}
