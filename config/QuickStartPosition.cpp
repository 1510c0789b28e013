#include "config/QuickStartPosition.h"

#include <cstdlib>
#include <vector>

#include "config/ZephCommandLine.h"
#include "config/ZephReplyLine.h"
#include "message/AngleSplit.h"
#include "message/TextHelpers.h"

namespace {

constexpr size_t kPositionFields = 7;
constexpr int kCommandSecondDecimals = 6;  // what "%f" writes

double Coordinate(const std::string& degrees, const std::string& minutes, const std::string& seconds) {
    const double magnitude = std::abs(std::strtol(degrees.c_str(), nullptr, 10)) +
                             std::strtol(minutes.c_str(), nullptr, 10) / 60.0 +
                             StringToDouble(seconds) / 3600.0;
    return degrees.starts_with('-') ? -magnitude : magnitude;
}

}  // namespace

SplitAngle SplitDegrees(double value) {
    const DmsAngle angle = SplitDegreesMinutesSeconds(value, kCommandSecondDecimals);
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
    std::vector<std::string> fields(1);
    for (char c : body) {
        if (c == '\r' || c == '\n') break;
        if (c != ',') {
            fields.back() += c;
        } else if (fields.size() == kPositionFields) {
            break;
        } else {
            fields.emplace_back();
        }
    }
    if (fields.size() < kPositionFields) return std::nullopt;
    return QuickStartPosition{Coordinate(fields[0], fields[1], fields[2]),
                              Coordinate(fields[3], fields[4], fields[5]), StringToDouble(fields[6])};
}
