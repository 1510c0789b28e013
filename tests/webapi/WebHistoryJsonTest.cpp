// The web API's history: the span and width asked for, the history's own buckets over it in UTC
// seconds since 1970, and the last hour's trails.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "history/HistoryTime.h"
#include "tests/webapi/JsonTokens.h"
#include "webapi/WebHistoryJson.h"

namespace {

// GPS week 2449 began 2026-12-13 00:00:00 GPS time, 18 s ahead of UTC.
const HistoryTime kWeekStart = HistoryTimeOf(GpsTime{0, 2449});
constexpr double kWeekStartUnix = 1797120000.0 - 18.0;
constexpr int kEpochs = 7200;

// The signal code is "1C"; the third character ends the code.
HistorySignalKey Signal(GnssSystem system, int prn) {
    HistorySignalKey key;
    key.system = system;
    key.prn = prn;
    key.code = {'1', 'C', '\0'};
    return key;
}

// Two hours at 1 Hz: G05 all along with its C/N0 40 and 50 in turn; R07 for the first 50 minutes.
void Fill(ReceiverHistory& history) {
    // Epochs 0 to 7199; R07 is tracked only while i is below 3000. The last hour starts at epoch
    // 3599, so R07 is absent from it.
    for (int i = 0; i < kEpochs; ++i) {
        HistoryEpoch epoch;
        epoch.time = kWeekStart + i;
        // C/N0 is 40 on even epochs and 50 on odd ones, so each bucket spanning several epochs has
        // 40 as its low, 50 as its high, and a mean near 45.
        epoch.signals.push_back({Signal(GnssSystem::kGps, 5), i % 2 == 0 ? 40.0f : 50.0f, std::nullopt, 10.0f, false});
        epoch.satellites.push_back({{GnssSystem::kGps, 5}, 100.0f, 30.0f});
        if (i < 3000) {
            epoch.signals.push_back({Signal(GnssSystem::kGlonass, 7), 35.0f, std::nullopt, 10.0f, false});
            epoch.satellites.push_back({{GnssSystem::kGlonass, 7}, 200.0f, 20.0f});
        }
        HistoryEpoch::Fix fix;
        fix.latitudeDeg = 52.5;
        fix.longitudeDeg = 13.4;
        fix.heightM = 80.0;
        fix.kind = SolutionKind::kAutonomous;
        fix.satellitesUsed = 7;
        fix.hdop = 0.9f;
        // The same fix every epoch: 7 satellites used, an HDOP of 0.9, and no other DOP.
        epoch.fix = fix;
        history.Append(epoch);
    }
}

// Gives "span/width" for an accepted query, or an empty string when it is refused, with error
// filled in.
std::string Parse(std::map<std::string, std::string> query, std::string* error) {
    const auto request = WebHistoryRequest::Of(query, error);
    if (!request) return {};
    return std::to_string(request->spanS) + "/" + std::to_string(request->width);
}

TEST(WebHistoryJsonTest, TheSpanAndWidthAreCheckedAndDefaulted) {
    const struct {
        std::map<std::string, std::string> query;
        std::string parsed;  // empty: refused
    } cases[] = {
        {{}, "3600/600"},
        {{{"span", "86400"}, {"width", "2000"}}, "86400/2000"},
        {{{"span", "7200"}}, "7200/600"},
        {{{"span", "3599"}}, ""},
        {{{"span", "86401"}}, ""},
        {{{"span", "-3600"}}, ""},
        {{{"span", "3600.5"}}, ""},
        {{{"span", "99999999999999"}}, ""},
        {{{"width", "0"}}, ""},
        {{{"width", "2001"}}, ""},
        {{{"width", ""}}, ""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(Parse(c.query, &error), c.parsed) << error;
        // The error is set exactly when the query is refused.
        EXPECT_EQ(error.empty(), !c.parsed.empty()) << error;
    }
}

TEST(WebHistoryJsonTest, TheBucketsAreTheHistorysOwnInUtcSecondsAndTrailsCoverTheLastHour) {
    ReceiverHistory history;
    Fill(history);
    const std::string json = WebHistoryJson(history, {3600, 60});
    // "to" is the final epoch, 7199 s after the week start, in UTC seconds, and "from" lies
    // exactly the span before it.
    const double last = kWeekStartUnix + kEpochs - 1;
    EXPECT_EQ(std::stod(JsonValue(json, "to")), last);
    EXPECT_EQ(std::stod(JsonValue(json, "from")), last - 3600);
    EXPECT_EQ(JsonValue(json, "span"), "3600");

    // Over the last hour only G05 was tracked; its buckets hold both of its values.
    const std::vector<std::string> cn0 = JsonElements(JsonValue(json, "cn0"));
    ASSERT_EQ(cn0.size(), 1u) << JsonValue(json, "cn0").substr(0, 300);
    EXPECT_EQ(JsonValue(cn0[0], "signal"), "\"G05 1C\"");
    const std::vector<std::string> buckets = JsonElements(JsonValue(cn0[0], "buckets"));
    // 3600 s at a width of 60 gives about 60 buckets; the history's own bucket grid lets the first
    // bucket start up to 64 s before "from".
    ASSERT_GE(buckets.size(), 40u);
    ASSERT_LE(buckets.size(), 61u) << "at most the width asked, give or take the edge";
    for (const std::string& bucket : buckets) {
        const std::vector<std::string> values = JsonElements(bucket);
        // Each bucket holds its time and then three values: 40 and 50 in every bucket and 45 in
        // the middle one, so low, high and mean.
        ASSERT_EQ(values.size(), 4u) << bucket;
        EXPECT_GE(std::stod(values[0]), last - 3600 - 64) << bucket;
        EXPECT_LE(std::stod(values[0]), last) << bucket;
        EXPECT_EQ(values[1], "40.0") << bucket;
        EXPECT_EQ(values[2], "50.0") << bucket;
    }
    // A middle bucket holds as many 40s as 50s, so its mean is 45.0 exactly; an edge bucket may
    // hold an odd count.
    EXPECT_EQ(JsonElements(buckets[buckets.size() / 2])[3], "45.0");
    for (const char* series : {"used", "hdop"}) {
        const std::vector<std::string> fixBuckets = JsonElements(JsonValue(JsonValue(json, series), "buckets"));
        ASSERT_FALSE(fixBuckets.empty()) << series;
        // Satellites used are written with two decimals and HDOP likewise, so 7 becomes "7.00" and
        // 0.9 becomes "0.90".
        EXPECT_EQ(JsonElements(fixBuckets.front())[3], series == std::string("used") ? "7.00" : "0.90") << series;
    }
    // No position moved: east, north and up stay at the first fix.
    for (const std::string& bucket : JsonElements(JsonValue(JsonValue(json, "up"), "buckets")))
        EXPECT_EQ(JsonElements(bucket)[3], "0.000") << bucket;
    // No DOP was given but the horizontal one: no buckets, never zeros.
    EXPECT_EQ(JsonValue(json, "vdop"), "{\"buckets\":[]}");

    // Trails cover only the satellites seen in the last hour; each point is a time followed by the
    // satellite's two values, 100 and 30.
    const std::vector<std::string> trails = JsonElements(JsonValue(json, "trails"));
    ASSERT_EQ(trails.size(), 1u) << "R07 set more than an hour ago";
    EXPECT_EQ(JsonValue(trails[0], "sat"), "\"G05\"");
    const std::vector<std::string> points = JsonElements(JsonValue(trails[0], "points"));
    ASSERT_FALSE(points.empty());
    ASSERT_LE(points.size(), size_t(WebHistoryRequest::kTrailPoints));
    for (const std::string& point : points) {
        const std::vector<std::string> values = JsonElements(point);
        ASSERT_EQ(values.size(), 3u);
        EXPECT_GE(std::stod(values[0]), last - 3600) << point;
        EXPECT_EQ(values[1], "100.0");
        EXPECT_EQ(values[2], "30.0");
    }

    // Two hours back, R07 is there too.
    const std::string longer = WebHistoryJson(history, {7200, 60});
    // With a two-hour span R07 falls inside, and signals come out G before R.
    EXPECT_EQ(JsonValues(JsonValue(longer, "cn0"), "signal"), (std::vector<std::string>{"\"G05 1C\"", "\"R07 1C\""}));
}

TEST(WebHistoryJsonTest, AnEmptyHistoryHasNoTimesAndNoSeries) {
    const ReceiverHistory history;
    // An empty history gives null times and every series present but empty; the full string also
    // fixes the order of the keys.
    EXPECT_EQ(WebHistoryJson(history, {3600, 600}),
              "{\"from\":null,\"to\":null,\"span\":3600,\"cn0\":[],\"used\":{\"buckets\":[]},\"hdop\":{\"buckets\":[]},"
              "\"vdop\":{\"buckets\":[]},\"pdop\":{\"buckets\":[]},\"east\":{\"buckets\":[]},\"north\":{\"buckets\":[]},"
              "\"up\":{\"buckets\":[]},\"trails\":[]}");
}

}  // namespace
