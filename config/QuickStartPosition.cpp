#include "config/QuickStartPosition.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "config/ZephCommandLine.h"
#include "config/ZephReplyLine.h"
#include "message/TextFields.h"
#include "message/TextHelpers.h"

namespace {

constexpr size_t kPositionFields = 7;

double Coordinate(const std::string& degrees, const std::string& minutes, const std::string& seconds) {
    const double magnitude = std::abs(std::strtol(degrees.c_str(), nullptr, 10)) +
                             std::strtol(minutes.c_str(), nullptr, 10) / 60.0 +
                             StringToDouble(seconds) / 3600.0;
    return degrees.starts_with('-') ? -magnitude : magnitude;
}

}  // namespace

SplitAngle SplitDegrees(double value) {
    SplitAngle angle;
    const double degrees = value > 0 ? std::floor(value) : std::ceil(value);
    angle.degrees = int(degrees);
    const double minutes = std::fabs(value - degrees) * 60.0;
    angle.minutes = int(std::floor(minutes));
    angle.seconds = (minutes - angle.minutes) * 60.0;
    return angle;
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
    const std::vector<std::string> fields = SplitFields(body.substr(0, body.find_first_of("\r\n")));
    if (fields.size() < kPositionFields) return std::nullopt;
    return QuickStartPosition{Coordinate(fields[0], fields[1], fields[2]),
                              Coordinate(fields[3], fields[4], fields[5]), StringToDouble(fields[6])};
}
