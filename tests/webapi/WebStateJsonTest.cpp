// The web API's state: the same numbers as gpsd's TPV and SKY of the same receiver state, the
// satellites named as the page shows them, and staleness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpsd/GpsdFixReports.h"
#include "tests/gpsd/GpsdTestStates.h"
#include "tests/webapi/JsonTokens.h"
#include "webapi/WebStateJson.h"
#include "webapi/WebStateSnapshot.h"

namespace {

std::string StateJsonOf(const ReceiverState& state) {
    WebStateSnapshot snapshot;
    snapshot.SetLink(WebLinkState::kConnected, "/dev/ttyUSB0", 0);
    snapshot.SetEpoch(WebEpochPartsOf(state), 0);
    return snapshot.Json(0);
}

// gpsd's value of a key, or null where gpsd leaves the key out.
std::string GpsdValueOrNull(const std::string& line, const std::string& key) {
    const std::string value = JsonValue(line, key);
    return value.empty() ? "null" : value;
}

ReceiverState WithDimension(FixDimension dimension, SolutionKind kind) {
    ReceiverState state = FullGpsdTestState();
    state.fix.dimension = dimension;
    state.fix.kind = kind;
    return state;
}

ReceiverState WithoutReceiverEcef() {
    ReceiverState state = FullGpsdTestState();
    state.fix.ecefXM.reset();
    state.fix.ecefYM.reset();
    state.fix.ecefZM.reset();
    return state;
}

TEST(WebStateJsonTest, TheFixAndSkyNumbersAreGpsdsOfTheSameState) {
    const struct {
        const char* name;
        ReceiverState state;
    } cases[] = {
        {"3D RTK fixed", FullGpsdTestState()},
        {"2D single", WithDimension(FixDimension::k2D, SolutionKind::kAutonomous)},
        {"no fix", WithDimension(FixDimension::kNone, SolutionKind::kNone)},
        {"position turned to ECEF", WithoutReceiverEcef()},
    };
    for (const auto& c : cases) {
        const std::string json = StateJsonOf(c.state);
        const std::string tpv = GpsdTpvLine(c.state, "/dev/ttyUSB0");
        const std::string sky = GpsdSkyLine(c.state, "/dev/ttyUSB0");
        const std::string fix = JsonValue(json, "fix");
        EXPECT_EQ(JsonValue(json, "time"), JsonValue(tpv, "time")) << c.name;
        EXPECT_EQ(JsonValue(fix, "mode"), JsonValue(tpv, "mode")) << c.name;
        const struct {
            const char* ours;
            const char* gpsd;
            const std::string& line;
        } fields[] = {
            {"lat", "lat", tpv},       {"lon", "lon", tpv},       {"altHAE", "altHAE", tpv},
            {"altMSL", "altMSL", tpv}, {"ecefX", "ecefx", tpv},   {"ecefY", "ecefy", tpv},
            {"ecefZ", "ecefz", tpv},   {"epx", "epx", tpv},       {"epy", "epy", tpv},
            {"epv", "epv", tpv},       {"hdop", "hdop", sky},     {"vdop", "vdop", sky},
            {"pdop", "pdop", sky},
        };
        for (const auto& field : fields)
            EXPECT_EQ(JsonValue(fix, field.ours), GpsdValueOrNull(field.line, field.gpsd))
                << c.name << ": " << field.ours << " in " << fix << " and " << field.line;
        // The sky: each satellite gpsd lists, in its order, with the same place and use.
        const std::vector<std::string> ours = JsonElements(JsonValue(json, "sky"));
        const std::vector<std::string> gpsds = JsonElements(JsonValue(sky, "satellites"));
        ASSERT_EQ(ours.size(), gpsds.size()) << c.name;
        for (size_t i = 0; i < ours.size(); ++i) {
            for (const char* key : {"az", "el", "used"})
                EXPECT_EQ(JsonValue(ours[i], key), GpsdValueOrNull(gpsds[i], key)) << c.name << ": " << ours[i];
        }
    }
    // A solution with a position gives it; none gives it as null, never 0.
    const std::string full = JsonValue(StateJsonOf(FullGpsdTestState()), "fix");
    EXPECT_EQ(JsonValue(full, "lat"), "52.516274612");
    EXPECT_EQ(JsonValue(full, "kind"), "\"fixed\"");
    const std::string none = JsonValue(StateJsonOf(WithDimension(FixDimension::kNone, SolutionKind::kNone)), "fix");
    EXPECT_EQ(JsonValue(none, "lat"), "null");
    EXPECT_EQ(JsonValue(none, "kind"), "\"none\"");
}

TEST(WebStateJsonTest, EachSolutionKindHasItsName) {
    const struct {
        SolutionKind kind;
        const char* name;
    } cases[] = {
        {SolutionKind::kAutonomous, "\"single\""}, {SolutionKind::kDifferential, "\"dgps\""},
        {SolutionKind::kRtkFloat, "\"float\""},    {SolutionKind::kRtkFixed, "\"fixed\""},
        {SolutionKind::kNone, "\"none\""},
    };
    for (const auto& c : cases) {
        const std::string fix = WebEpochPartsOf(WithDimension(FixDimension::k3D, c.kind)).fix;
        EXPECT_EQ(JsonValue(fix, "kind"), c.name) << fix;
    }
}

TEST(WebStateJsonTest, SatellitesAreNamedAsRinexDoesWithEverySignalAndCountedPerSystem) {
    const WebEpochParts parts = WebEpochPartsOf(FullGpsdTestState());
    // The satellite of no known system is left out, as gpsd leaves it out.
    EXPECT_EQ(JsonValues(parts.sky, "sat"),
              (std::vector<std::string>{"\"G05\"", "\"R07\"", "\"E11\"", "\"S23\""}));
    EXPECT_EQ(JsonValues(parts.sky, "prn"), (std::vector<std::string>{"5", "7", "11", "123"}));
    // G05's one signal with a code (the measurement without a signal row is none), R07's
    // measurement, and the channel status's strength for a satellite without measurements.
    EXPECT_EQ(JsonValues(parts.sky, "signals"),
              (std::vector<std::string>{"[{\"code\":\"1C\",\"cn0\":47.6}]", "[{\"code\":\"1C\",\"cn0\":31.0}]", "[]",
                                        "[{\"code\":null,\"cn0\":40.0}]"}));
    EXPECT_EQ(parts.systems,
              "[{\"system\":\"GPS\",\"used\":1,\"tracked\":1},{\"system\":\"GLONASS\",\"used\":0,\"tracked\":1},"
              "{\"system\":\"Galileo\",\"used\":0,\"tracked\":1},{\"system\":\"SBAS\",\"used\":0,\"tracked\":1}]");
}

TEST(WebStateJsonTest, TheReceiversOwnTextIsEscapedAndAMissingOneIsNull) {
    ReceiverIdentity identity;
    EXPECT_EQ(WebReceiverJson(identity), "{\"product\":null,\"serial\":null,\"firmware\":null}");
    identity.receiverType = "ZX\"1</script>";
    identity.serialNumber = "A\\1";
    identity.versions["NAV"] = "2.3.1";
    EXPECT_EQ(WebReceiverJson(identity),
              "{\"product\":\"ZX\\\"1</script>\",\"serial\":\"A\\\\1\",\"firmware\":\"2.3.1\"}");
}

TEST(WebStateJsonTest, TheStateGoesStaleTwoSecondsAfterTheLastEpochOrWithTheLinkAndKeepsItsValues) {
    WebStateSnapshot snapshot;
    const std::string before = snapshot.Json(5000);
    EXPECT_EQ(JsonValue(before, "stale"), "true");
    EXPECT_EQ(JsonValue(before, "ageS"), "null");
    EXPECT_EQ(JsonValue(before, "state"), "\"closed\"");
    EXPECT_EQ(JsonValue(before, "fix"), "null");

    snapshot.SetLink(WebLinkState::kConnected, "/dev/ttyUSB0", 10'000);
    snapshot.SetEpoch(WebEpochPartsOf(FullGpsdTestState()), 12'000);
    const struct {
        int64_t nowMs;
        const char* stale;
        const char* ageS;
        const char* uptimeS;
    } times[] = {
        {12'000, "false", "0.0", "2"},
        {13'999, "false", "2.0", "3"},
        {14'000, "true", "2.0", "4"},
        {75'500, "true", "63.5", "65"},
    };
    for (const auto& t : times) {
        const std::string json = snapshot.Json(t.nowMs);
        EXPECT_EQ(JsonValue(json, "stale"), t.stale) << t.nowMs;
        EXPECT_EQ(JsonValue(json, "ageS"), t.ageS) << t.nowMs;
        EXPECT_EQ(JsonValue(json, "uptimeS"), t.uptimeS) << t.nowMs;
        EXPECT_EQ(JsonValue(json, "lat"), "52.516274612") << "the last values stay for the page to grey";
    }
    // A lost link is stale at once, its last values kept.
    snapshot.SetEpoch(WebEpochPartsOf(FullGpsdTestState()), 80'000);
    snapshot.SetLink(WebLinkState::kLost, "/dev/ttyUSB0", 80'100);
    const std::string lost = snapshot.Json(80'200);
    EXPECT_EQ(JsonValue(lost, "stale"), "true");
    EXPECT_EQ(JsonValue(lost, "state"), "\"lost\"");
    EXPECT_EQ(JsonValue(lost, "uptimeS"), "null");
    EXPECT_EQ(JsonValue(lost, "lat"), "52.516274612");
    // Plugged back: live again, its uptime counted from the new link.
    snapshot.SetLink(WebLinkState::kConnected, "/dev/ttyUSB0", 90'000);
    snapshot.SetEpoch(WebEpochPartsOf(FullGpsdTestState()), 90'500);
    const std::string back = snapshot.Json(91'000);
    EXPECT_EQ(JsonValue(back, "stale"), "false");
    EXPECT_EQ(JsonValue(back, "uptimeS"), "1");
    EXPECT_EQ(JsonValue(back, "device"), "\"/dev/ttyUSB0\"");
}

}  // namespace
