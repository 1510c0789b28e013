/*
 * Tests NtripStatusTexts, a set of static functions that turn NTRIP client status values into
 * display words. These cover the state, byte counts, rates, distances, the age of the last data, a
 * position, RTCM message names, and a one-line corrections summary. Each result depends only on
 * its arguments. Times are milliseconds on the session clock, and the current time is passed in as
 * `now` rather than read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "ntrip/NtripStatusTexts.h"

namespace {

// A status with only the state set; every other field keeps its default.
NtripClientStatus InState(NtripClientState state) {
    NtripClientStatus status;
    status.state = state;
    return status;
}

TEST(NtripStatusTextsTest, EachStateHasItsWords) {
    EXPECT_EQ(NtripStatusTexts::StateText(InState(NtripClientState::kStopped)), "Stopped");
    EXPECT_EQ(NtripStatusTexts::StateText(InState(NtripClientState::kConnecting)), "Connecting");
    EXPECT_EQ(NtripStatusTexts::StateText(InState(NtripClientState::kWaitingForPosition)),
              "Waiting for position");
    EXPECT_EQ(NtripStatusTexts::StateText(InState(NtripClientState::kReceiving)), "Receiving");
    EXPECT_EQ(NtripStatusTexts::StateText(InState(NtripClientState::kFailed)), "Failed");
    // Only the retrying state carries a number: retryInS 8 gives "Retrying in 8 s".
    NtripClientStatus retrying = InState(NtripClientState::kRetrying);
    retrying.retryInS = 8;
    EXPECT_EQ(NtripStatusTexts::StateText(retrying), "Retrying in 8 s");
}

// Each case pairs the expected text with text already computed, so one loop checks all the
// formatters.
struct NtripNumberTextCase {
    const char* expected;
    std::string text;
};

TEST(NtripStatusTextsTest, CountsRatesAndDistancesReadInTheirUnits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Bytes stay whole below 10000. From 10000 they are shown in kB with one decimal (52314 gives
    // 52.3), and 9999949 still gives 9999.9 kB. From 10,000,000 they switch to MB, and UINT64_MAX
    // / 1e6 = 18446744073709.55 shows that the top of the range formats without wrapping. A rate
    // of 250.4 drops its fraction. Negative, NaN and infinite rates all read "0 B/s". Distances
    // are in metres (12345 gives 12.3 km), and negative or NaN distances give empty text.
    const NtripNumberTextCase cases[] = {
        {"0 bytes", NtripStatusTexts::ByteCountText(0)},
        {"9999 bytes", NtripStatusTexts::ByteCountText(9999)},
        {"10.0 kB", NtripStatusTexts::ByteCountText(10000)},
        {"52.3 kB", NtripStatusTexts::ByteCountText(52314)},
        {"9999.9 kB", NtripStatusTexts::ByteCountText(9999949)},
        {"10.0 MB", NtripStatusTexts::ByteCountText(10000000)},
        {"18446744073709.6 MB", NtripStatusTexts::ByteCountText(UINT64_MAX)},
        {"0 B/s", NtripStatusTexts::RateText(0)},
        {"250 B/s", NtripStatusTexts::RateText(250.4)},
        {"2.4 kB/s", NtripStatusTexts::RateText(2400)},
        {"0 B/s", NtripStatusTexts::RateText(-5)},
        {"0 B/s", NtripStatusTexts::RateText(nan)},
        {"0 B/s", NtripStatusTexts::RateText(inf)},
        {"12.3 km", NtripStatusTexts::DistanceText(12345)},
        {"0.0 km", NtripStatusTexts::DistanceText(0)},
        {"", NtripStatusTexts::DistanceText(-1)},
        {"", NtripStatusTexts::DistanceText(nan)},
    };
    // The computed text comes first in EXPECT_EQ, so a failure shows it next to the expected
    // words.
    for (const NtripNumberTextCase& c : cases) EXPECT_EQ(c.text, c.expected);
}

// AgeText takes the time of the last data and the current time, both in ms. Under 10 s the age
// keeps one decimal: 1240 ms gives 1.2 s, and 9999 ms rounds to "10.0 s". From there it shows
// whole seconds, so 42500 ms gives "42 s". Beyond a minute it shows minutes plus two-digit
// seconds: 185000 ms gives "3 min 05 s".
TEST(NtripStatusTextsTest, TheAgeCountsFromTheLastDataOnTheSessionClock) {
    const int64_t last = 5'000'000;
    EXPECT_EQ(NtripStatusTexts::AgeText(std::nullopt, last), "no data yet");
    EXPECT_EQ(NtripStatusTexts::AgeText(last, last), "0.0 s");
    EXPECT_EQ(NtripStatusTexts::AgeText(last, last + 1240), "1.2 s");
    EXPECT_EQ(NtripStatusTexts::AgeText(last, last + 9999), "10.0 s");
    EXPECT_EQ(NtripStatusTexts::AgeText(last, last + 42'500), "42 s");
    EXPECT_EQ(NtripStatusTexts::AgeText(last, last + 185'000), "3 min 05 s");
    // A clock read before the data arrived gives no negative age.
    EXPECT_EQ(NtripStatusTexts::AgeText(last, last - 300), "0.0 s");
}

// Degrees carry six decimals and the height one. Signs become hemisphere letters on absolute
// values, so -11.5 reads as "11.5° W". A latitude beyond ±90, a longitude beyond ±180, or a NaN
// height gives empty text.
TEST(NtripStatusTextsTest, APositionReadsWithItsHemispheresAndOnlyWhenPlausible) {
    EXPECT_EQ(NtripStatusTexts::PositionText({48.1234564, -11.5, 512.25}),
              "48.123456\u00b0 N, 11.500000\u00b0 W, 512.2 m");
    EXPECT_EQ(NtripStatusTexts::PositionText({-33.9, 151.2, -3}),
              "33.900000\u00b0 S, 151.200000\u00b0 E, -3.0 m");
    EXPECT_EQ(NtripStatusTexts::PositionText({91, 0, 0}), "");
    EXPECT_EQ(NtripStatusTexts::PositionText({0, -180.1, 0}), "");
    EXPECT_EQ(NtripStatusTexts::PositionText({0, 0, std::numeric_limits<double>::quiet_NaN()}), "");
}

// In RTCM 3 each constellation's MSM messages form a block of seven numbers: GPS runs from 1071 to
// 1077, and its last digit is the MSM level. 1070 and 1078 fall just outside that block.
TEST(NtripStatusTextsTest, RtcmMessagesAreNamedByTheirNumbers) {
    EXPECT_EQ(NtripStatusTexts::RtcmMessageName(1074), "GPS MSM4");
    EXPECT_EQ(NtripStatusTexts::RtcmMessageName(1077), "GPS MSM7");
    EXPECT_EQ(NtripStatusTexts::RtcmMessageName(1081), "GLONASS MSM1");
    EXPECT_EQ(NtripStatusTexts::RtcmMessageName(1094), "Galileo MSM4");
    EXPECT_EQ(NtripStatusTexts::RtcmMessageName(1124), "BeiDou MSM4");
    EXPECT_EQ(NtripStatusTexts::RtcmMessageName(1005), "Station position");
    EXPECT_EQ(NtripStatusTexts::RtcmMessageName(1230), "GLONASS code-phase biases");
    // Between the blocks, and unknown numbers, have no name.
    EXPECT_EQ(NtripStatusTexts::RtcmMessageName(1078), "");
    EXPECT_EQ(NtripStatusTexts::RtcmMessageName(1070), "");
    EXPECT_EQ(NtripStatusTexts::RtcmMessageName(4095), "");
}

// The line is "NTRIP <mountpoint>: " followed by the data age while receiving, or by state words
// while connecting, waiting or retrying.
TEST(NtripStatusTextsTest, TheCorrectionsLineIsEmptyUnlessTheClientRuns) {
    const int64_t now = 1'000'000;
    NtripClientStatus receiving = InState(NtripClientState::kReceiving);
    receiving.lastDataMs = now - 1200;
    EXPECT_EQ(NtripStatusTexts::CorrectionsLine(receiving, "MOUNT", now), "NTRIP MOUNT: 1.2 s");
    EXPECT_EQ(NtripStatusTexts::CorrectionsLine(InState(NtripClientState::kConnecting), "MOUNT", now),
              "NTRIP MOUNT: connecting");
    EXPECT_EQ(NtripStatusTexts::CorrectionsLine(InState(NtripClientState::kWaitingForPosition), "VRS", now),
              "NTRIP VRS: waiting for position");
    NtripClientStatus retrying = InState(NtripClientState::kRetrying);
    retrying.retryInS = 4;
    // This status has a 20 s old data time, yet the retrying line shows the countdown and not the
    // age.
    retrying.lastDataMs = now - 20000;
    EXPECT_EQ(NtripStatusTexts::CorrectionsLine(retrying, "MOUNT", now), "NTRIP MOUNT: retrying in 4 s");
    // A copy of the receiving status keeps its lastDataMs, which proves that the stopped or failed
    // state alone empties the line.
    NtripClientStatus stopped = receiving;
    stopped.state = NtripClientState::kStopped;
    EXPECT_EQ(NtripStatusTexts::CorrectionsLine(stopped, "MOUNT", now), "");
    stopped.state = NtripClientState::kFailed;
    EXPECT_EQ(NtripStatusTexts::CorrectionsLine(stopped, "MOUNT", now), "");
}

}  // namespace
