/*
 * Turns the receiver's history into the JSON of the history endpoint. WebHistoryRequest::Of checks
 * the query's span and width; WebHistoryJson then reads the window ending at the history's last
 * sample, writing the C/N0 of each signal, seven fix series and each satellite's sky trail, with
 * every time passed through WebUnixSeconds. With an empty history from and to are null and every
 * list is empty, yet every key is still written.
 */
#include "webapi/WebHistoryJson.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "charts/ChartColours.h"
#include "message/GpsLeapSeconds.h"
#include "web/WebMessages.h"
#include "webapi/WebJsonObject.h"
#include "webapi/WebSatelliteName.h"

namespace {

// 1980-01-06 00:00:00, the GPS epoch, in seconds since 1970.
constexpr double kGpsEpochUnixS = 315964800.0;
// Times are written to the millisecond.
constexpr int kTimeDecimals = 3;

// A query's number: digits alone, within an int; none otherwise.
std::optional<int> QueryNumber(const std::string& text) {
    // A leading '-' is refused outright, so "-0" fails too; "+5", " 5" and "5s" fail in from_chars
    // or at the end check, and numbers beyond an int fail with result_out_of_range.
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || text.front() == '-' || error != std::errc() || last != end) return std::nullopt;
    return value;
}

// [[t, min, max, mean], ...]
std::string BucketRows(const std::vector<HistoryBucket>& buckets, int decimals) {
    // Each row is the bucket's start time and its min, max and mean; any of them that is not
    // finite is written as null.
    std::vector<std::string> rows;
    rows.reserve(buckets.size());
    for (const HistoryBucket& bucket : buckets) {
        rows.push_back("[" + WebJsonNumber(WebUnixSeconds(bucket.start), kTimeDecimals) + "," +
                       WebJsonNumber(bucket.min, decimals) + "," + WebJsonNumber(bucket.max, decimals) + "," +
                       WebJsonNumber(bucket.mean, decimals) + "]");
    }
    return WebJsonArray(rows);
}

std::string Buckets(const std::vector<HistoryBucket>& buckets, int decimals) {
    return WebJsonObject().Raw("buckets", BucketRows(buckets, decimals)).Close();
}

}  // namespace

std::optional<WebHistoryRequest> WebHistoryRequest::Of(const std::map<std::string, std::string>& query,
                                                       std::string* error) {
    WebHistoryRequest request;
    // Either key may be left out and keeps its default (3600 s, 600 buckets); a key that is
    // present but out of range, such as span=60, fails the whole request with the reason in
    // *error.
    if (const auto span = query.find("span"); span != query.end()) {
        const std::optional<int> seconds = QueryNumber(span->second);
        if (!seconds || *seconds < kShortestSpanS || *seconds > kLongestSpanS) {
            *error = "span is a whole number of seconds from " + std::to_string(kShortestSpanS) + " to " +
                     std::to_string(kLongestSpanS);
            return std::nullopt;
        }
        request.spanS = *seconds;
    }
    if (const auto width = query.find("width"); width != query.end()) {
        const std::optional<int> buckets = QueryNumber(width->second);
        if (!buckets || *buckets < 1 || *buckets > kMostBuckets) {
            *error = "width is a whole number of buckets from 1 to " + std::to_string(kMostBuckets);
            return std::nullopt;
        }
        request.width = *buckets;
    }
    return request;
}

double WebUnixSeconds(HistoryTime time) {
    // History times count seconds from the GPS epoch; the week and time of week are split out only
    // to look up the leap seconds, e.g. 1209600.5 gives week 2 and 500 ms into it.
    const double week = std::floor(time / 604800.0);
    const GpsTime gps{int32_t((time - week * 604800.0) * 1000.0), int32_t(week)};
    // Adding the epoch gives Unix seconds on the GPS scale; taking off the leap seconds in force
    // at that moment puts them on UTC.
    return time + kGpsEpochUnixS - GpsLeapSecondsAt(gps);
}

std::string WebHistoryJson(const ReceiverHistory& history, const WebHistoryRequest& request) {
    WebJsonObject json;
    const std::optional<HistoryTime> last = history.Last();
    // The window ends at the latest sample, not at the wall clock, so a receiver that has stopped
    // still shows its last span; with no sample, to is 0 and is written as null.
    const HistoryTime to = last.value_or(0);
    const HistoryTime from = to - request.spanS;
    json.Raw("from", last ? WebJsonNumber(WebUnixSeconds(from), kTimeDecimals) : "null")
        .Raw("to", last ? WebJsonNumber(WebUnixSeconds(to), kTimeDecimals) : "null")
        .Integer("span", request.spanS);
    std::vector<std::string> cn0, trails;
    if (last) {
        for (const HistorySignalKey& key : history.Signals(from, to)) {
            // Each signal seen anywhere in the window gets its own series, with C/N0 to one
            // decimal.
            const auto buckets = history.SignalSeries(key, SignalQuantity::kCn0DbHz, from, to, request.width);
            cn0.push_back(WebJsonObject()
                              .Text("signal", WebSatelliteName(key.system, key.prn) + " " + key.code.data())
                              .Raw("buckets", BucketRows(buckets, 1))
                              .Close());
        }
    }
    json.Raw("cn0", WebJsonArray(cn0));
    // name is the JSON key, and decimals the places written for min, max and mean.
    const struct {
        const char* name;
        FixQuantity quantity;
        int decimals;
    } kFixSeries[] = {
        {"used", FixQuantity::kSatellitesUsed, 2}, {"hdop", FixQuantity::kHdop, 2},
        {"vdop", FixQuantity::kVdop, 2},           {"pdop", FixQuantity::kPdop, 2},
        {"east", FixQuantity::kEastM, 3},          {"north", FixQuantity::kNorthM, 3},
        {"up", FixQuantity::kUpM, 3},
    };
    for (const auto& series : kFixSeries) {
        std::vector<HistoryBucket> buckets;
        // With no sample the series stays empty, so its key is still written as {"buckets":[]}.
        if (last) buckets = history.FixSeries(series.quantity, from, to, request.width);
        json.Raw(series.name, Buckets(buckets, series.decimals));
    }
    if (last) {
        // Trails always cover kTrailSpanS back from the last sample, whatever span was asked for,
        // with at most kTrailPoints points each.
        const HistoryTime trailFrom = to - WebHistoryRequest::kTrailSpanS;
        for (const HistorySatelliteKey& key : history.Satellites(trailFrom, to)) {
            std::vector<std::string> points;
            for (const HistorySkySample& sample :
                 history.SatelliteTrack(key, trailFrom, to, WebHistoryRequest::kTrailPoints)) {
                // Each point is [time, azimuth, elevation], the angles in degrees to one decimal.
                points.push_back("[" + WebJsonNumber(WebUnixSeconds(sample.time), kTimeDecimals) + "," +
                                 WebJsonNumber(sample.azimuthDeg, 1) + "," + WebJsonNumber(sample.elevationDeg, 1) +
                                 "]");
            }
            trails.push_back(WebJsonObject()
                                 .Text("sat", WebSatelliteName(key.system, key.prn))
                                 .Raw("points", WebJsonArray(points))
                                 .Close());
        }
    }
    json.Raw("trails", WebJsonArray(trails));
    return json.Close();
}
