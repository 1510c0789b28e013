/*
 * Converts between decimal degrees and the degree, minute and second fields used by the
 * quick-start command and the SETPOSITION reply. QuickStartCommand splits each coordinate with
 * SplitDegrees and formats the fields after START. ParseSetPositionReply splits the first line
 * after the keyword into fields and rebuilds each coordinate with Coordinate. It refuses the whole
 * reply when any piece fails.
 */
#include "receiversetup/QuickStartPosition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "receiversetup/ZephCommandLine.h"
#include "receiversetup/ZephReplyLine.h"
#include "message/AngleSplit.h"
#include "message/TextFields.h"
#include "message/TextHelpers.h"

namespace {

constexpr size_t kPositionFields = 7;
constexpr double kLatitudeLimit = 90.0;
constexpr double kLongitudeLimit = 180.0;
// Far above any antenna a quick start can serve.
constexpr double kHeightLimit = 100000.0;
// Splitting rounds the seconds to the same six decimals the format writes, so a rounded 60 is
// carried as a minute and is never printed as 60.000000.
constexpr int kCommandSecondDecimals = 6;  // what "%f" writes

// Degrees and minutes read as integers, seconds as a decimal number; none when one does not fit
// or the coordinate lies beyond the limit.
std::optional<double> Coordinate(const std::string& degrees, const std::string& minutes,
                                 const std::string& seconds, double limit) {
    const std::optional<int32_t> wholeDegrees = StringToIntInRange(degrees);
    const std::optional<int32_t> wholeMinutes = StringToIntInRange(minutes);
    const std::optional<double> decimalSeconds = StringToDoubleInRange(seconds);
    if (!wholeDegrees || !wholeMinutes || !decimalSeconds) return std::nullopt;
    // The sign is kept apart: minutes and seconds add to the magnitude of the degrees, so -12,30,0
    // gives 12.5 here and -12.5 once the sign returns.
    const double magnitude =
        std::fabs(double(*wholeDegrees)) + *wholeMinutes / 60.0 + *decimalSeconds / 3600.0;
    // The negated comparison also refuses a NaN magnitude.
    if (!(std::fabs(magnitude) <= limit)) return std::nullopt;
    // The sign is taken from the text, not the number, so "-0",30,0 gives -0.5 where the integer
    // alone would lose it.
    return degrees.starts_with('-') ? -magnitude : magnitude;
}

}  // namespace

SplitAngle SplitDegrees(double value) {
    // Held to a longitude; NaN counts as 0.
    value = std::isnan(value) ? 0.0 : std::clamp(value, -kLongitudeLimit, kLongitudeLimit);
    const DmsAngle angle = SplitDegreesMinutesSeconds(value, kCommandSecondDecimals);
    // Only the degrees take the sign; minutes and seconds stay positive, as in -33, 30, 0.
    return SplitAngle{angle.negative ? -angle.degrees : angle.degrees, angle.minutes, angle.seconds};
}

std::string QuickStartCommand(const QuickStartPosition& position, const std::string& datum) {
    const SplitAngle lat = SplitDegrees(position.latitude);
    const SplitAngle lon = SplitDegrees(position.longitude);
    const std::string arguments =
        FormatString("START,%i,%i,%f,%i,%i,%f,%f,%s", lat.degrees, lat.minutes, lat.seconds, lon.degrees,
                     lon.minutes, lon.seconds, position.height, datum.c_str());
    return ZephCommandLine("QJVQUICKSTART", arguments);
}

std::optional<QuickStartPosition> ParseSetPositionReply(const std::string& text) {
    const std::string body = ReplyTextAfterKeyword(text, "[SETPOSITION]");
    if (body.empty()) return std::nullopt;
    // Only the text up to the first CR or LF is split, so line ends never reach the last field;
    // fields past the seventh are ignored.
    const std::vector<std::string> fields = SplitFields(body.substr(0, body.find_first_of("\r\n")));
    if (fields.size() < kPositionFields) return std::nullopt;
    const std::optional<double> latitude = Coordinate(fields[0], fields[1], fields[2], kLatitudeLimit);
    const std::optional<double> longitude = Coordinate(fields[3], fields[4], fields[5], kLongitudeLimit);
    const std::optional<double> height = StringToDoubleInRange(fields[6], -kHeightLimit, kHeightLimit);
    if (!latitude || !longitude || !height) return std::nullopt;
    return QuickStartPosition{*latitude, *longitude, *height};
}
