#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/ByteCodec.h"
#include "message/MessageRegistry.h"
#include "tests/support/FrameWriter.h"
#include "views/MessageViewThrottle.h"
#include "views/ReceiverThrottleKinds.h"

namespace {

constexpr int kWeek = MessageViewThrottle::kWeekMs;

// Reads the time straight from the frame header behind the bracketed name.
std::optional<FrameTime> HeaderTime(const char* frame, int length) {
    const std::string_view bytes(frame, size_t(length));
    const size_t close = bytes.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    ByteCursor cursor(frame, size_t(length));
    cursor.Skip(close + 1);
    cursor.U16();
    const int week = cursor.U16();
    const int ms = int(cursor.U32());
    if (!cursor.Ok()) return std::nullopt;
    return FrameTime{week, ms};
}

MessageViewThrottle HeaderThrottle() {
    return MessageViewThrottle({{"[PVT1B]"}, {"[MEAS1B]"}, {"[CHNLSTATUS1B]"}});
}

// The same, judging frames that come too soon on the cheap header time first.
MessageViewThrottle ShortcutThrottle() {
    return MessageViewThrottle({{"[PVT1B]", HeaderTime}, {"[MEAS1B]", HeaderTime}, {"[CHNLSTATUS1B]", HeaderTime}});
}

// What a frame decoded to, here its header's time.
bool ShouldDisplay(MessageViewThrottle& throttle, const std::string& name, const std::string& frame,
                   bool playback = false) {
    return throttle.ShouldDisplay(name, frame.data(), int(frame.size()), playback,
                                  HeaderTime(frame.data(), int(frame.size())));
}

std::string Frame(const std::string& name, int week, int ms) {
    return BuildFrame(name, FrameHeader{uint16_t(week), uint32_t(ms), 0, 0}, "payload");
}

bool Show(MessageViewThrottle& throttle, const std::string& name, int week, int ms, bool playback = false) {
    return ShouldDisplay(throttle, name, Frame(name, week, ms), playback);
}

struct Step {
    int week;
    int ms;
    bool shown;
};

struct SequenceCase {
    const char* what;
    std::vector<Step> steps;
};

void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.what; }

class MessageViewThrottleSequenceTest : public ::testing::TestWithParam<SequenceCase> {};

constexpr int kT = 345600000;  // Wednesday 00:00 of the GPS week

}  // namespace

TEST_P(MessageViewThrottleSequenceTest, ShowsAtMostOneFramePerGpsSecond) {
    for (const char* name : {"[PVT1B]", "[MEAS1B]", "[CHNLSTATUS1B]"}) {
        MessageViewThrottle throttle = HeaderThrottle();
        MessageViewThrottle shortcut = ShortcutThrottle();
        const auto& steps = GetParam().steps;
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(Show(throttle, name, steps[i].week, steps[i].ms), steps[i].shown)
                << GetParam().what << ", " << name << ", frame " << i;
            EXPECT_EQ(Show(shortcut, name, steps[i].week, steps[i].ms), steps[i].shown)
                << GetParam().what << ", " << name << ", frame " << i << ", judged on the header first";
            EXPECT_EQ(shortcut.GetState(name)->lastMs, throttle.GetState(name)->lastMs);
            EXPECT_EQ(shortcut.GetState(name)->lastWeek, throttle.GetState(name)->lastWeek);
        }
    }
}

TEST(MessageViewThrottleTest, FramesThatComeTooSoonByTheirHeaderAreDroppedWhateverTheyDecodedTo) {
    MessageViewThrottle throttle = ShortcutThrottle();
    ASSERT_TRUE(Show(throttle, "[PVT1B]", 2000, kT));
    const std::string soon = Frame("[PVT1B]", 2000, kT + 500);
    EXPECT_FALSE(throttle.ShouldDisplay("[PVT1B]", soon.data(), int(soon.size()), false, FrameTime{2000, kT + 5000}));
    EXPECT_EQ(throttle.GetState("[PVT1B]")->lastMs, kT);
    // A header that cannot be read leaves it to the decoded time.
    EXPECT_TRUE(throttle.ShouldDisplay("[PVT1B]", "[PVT1B]", 7, false, FrameTime{2000, kT + 5000}));
    EXPECT_FALSE(throttle.ShouldDisplay("[PVT1B]", "[PVT1B]", 7, false, std::nullopt));
    std::vector<int> shownAt;
    for (int ms = 5050; ms <= 7000; ms += 50) {
        if (Show(throttle, "[PVT1B]", 2000, kT + ms)) shownAt.push_back(ms);
    }
    EXPECT_EQ(shownAt, (std::vector<int>{6000, 7000}));
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, MessageViewThrottleSequenceTest,
    ::testing::Values(
        SequenceCase{"every 200 ms for two seconds",
                     {{2000, kT, true},
                      {2000, kT + 200, false},
                      {2000, kT + 400, false},
                      {2000, kT + 600, false},
                      {2000, kT + 800, false},
                      {2000, kT + 1000, true},
                      {2000, kT + 1200, false},
                      {2000, kT + 1400, false},
                      {2000, kT + 1600, false},
                      {2000, kT + 1800, false},
                      {2000, kT + 2000, true}}},
        SequenceCase{"one second is measured from the last frame shown",
                     {{2000, kT, true},
                      {2000, kT + 999, false},
                      {2000, kT + 1000, true},
                      {2000, kT + 1999, false},
                      {2000, kT + 2500, true}}},
        SequenceCase{"week roll-over",
                     {{2000, kWeek - 500, true}, {2001, 400, false}, {2001, 500, true}, {2001, 1500, true}}},
        SequenceCase{"a gap of weeks", {{2000, kT, true}, {2003, 0, true}}},
        SequenceCase{
            "same time twice",
            {{2000, kT, true}, {2000, kT, false}, {2000, kT + 1000, true}, {2000, kT + 1000, false}}},
        SequenceCase{"clock going back in the week shows the frame and starts a new baseline",
                     {{2000, kT, true},
                      {2000, kT + 1000, true},
                      {2000, kT - 60000, true},
                      {2000, kT - 59800, false},
                      {2000, kT - 59000, true}}},
        SequenceCase{"a lower week shows the frame and starts a new baseline",
                     {{2000, kT, true},
                      {2000, kT + 1000, true},
                      {1999, kT + 5000, true},
                      {1999, kT + 5500, false},
                      {1999, kT + 6000, true}}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(MessageViewThrottleTest, KindsAreThrottledSeparately) {
    MessageViewThrottle throttle = HeaderThrottle();
    EXPECT_TRUE(Show(throttle, "[PVT1B]", 2000, kT));
    EXPECT_TRUE(Show(throttle, "[MEAS1B]", 2000, kT + 500)) << "its own first frame";
    EXPECT_FALSE(Show(throttle, "[PVT1B]", 2000, kT + 500));
    EXPECT_TRUE(Show(throttle, "[PVT1B]", 2000, kT + 1000));
    EXPECT_FALSE(Show(throttle, "[MEAS1B]", 2000, kT + 1000));
    EXPECT_TRUE(Show(throttle, "[CHNLSTATUS1B]", 2000, kT + 1000)) << "its own first frame";
    EXPECT_FALSE(Show(throttle, "[CHNLSTATUS1B]", 2000, kT + 1200));
    EXPECT_TRUE(Show(throttle, "[MEAS1B]", 2000, kT + 1500));
}

TEST(MessageViewThrottleTest, PlaybackPassesEverythingAndLeavesTheStateAlone) {
    MessageViewThrottle throttle = HeaderThrottle();
    ASSERT_TRUE(Show(throttle, "[PVT1B]", 2000, kT));
    for (int ms = kT + 5000; ms < kT + 6000; ms += 200)
        EXPECT_TRUE(Show(throttle, "[PVT1B]", 2000, ms, true));
    EXPECT_TRUE(Show(throttle, "[MEAS1B]", 2000, kT, true));
    EXPECT_TRUE(throttle.ShouldDisplay("[PVT1B]", "[PVT1B]", 7, true, std::nullopt)) << "not even decoded";

    const auto state = throttle.GetState("[PVT1B]");
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->lastWeek, 2000);
    EXPECT_EQ(state->lastMs, kT);
    EXPECT_EQ(throttle.GetState("[MEAS1B]")->lastWeek, -1);
    EXPECT_FALSE(Show(throttle, "[PVT1B]", 2000, kT + 500))
        << "live again, within the second of the baseline";
    EXPECT_TRUE(Show(throttle, "[PVT1B]", 2000, kT + 1000)) << "live again, one second after the baseline";
}

TEST(MessageViewThrottleTest, ResetForgetsEveryKind) {
    MessageViewThrottle throttle = HeaderThrottle();
    ASSERT_TRUE(Show(throttle, "[PVT1B]", 2000, kT));
    ASSERT_TRUE(Show(throttle, "[MEAS1B]", 2000, kT));
    throttle.Reset();
    EXPECT_EQ(throttle.GetState("[PVT1B]")->lastWeek, -1);
    EXPECT_EQ(throttle.GetState("[MEAS1B]")->lastWeek, -1);
    // A first frame again, though older than the last one shown before.
    EXPECT_TRUE(Show(throttle, "[PVT1B]", 2000, kT - 300));
    EXPECT_TRUE(Show(throttle, "[MEAS1B]", 2000, kT - 300));
    EXPECT_FALSE(Show(throttle, "[PVT1B]", 2000, kT + 500));
    EXPECT_TRUE(Show(throttle, "[PVT1B]", 2000, kT + 700));
}

TEST(MessageViewThrottleTest, UndecodableThrottledFrameIsDroppedAndChangesNothing) {
    MessageViewThrottle throttle = HeaderThrottle();
    ASSERT_TRUE(Show(throttle, "[PVT1B]", 2000, kT));
    const std::string frame = Frame("[PVT1B]", 2000, kT + 3000);
    EXPECT_FALSE(throttle.ShouldDisplay("[PVT1B]", frame.data(), int(frame.size()), false, std::nullopt));
    EXPECT_EQ(throttle.GetState("[PVT1B]")->lastMs, kT);
    EXPECT_FALSE(throttle.ShouldDisplay("[PVT1B]", nullptr, 0, false, std::nullopt));
}

TEST(MessageViewThrottleTest, OtherNamesAlwaysPass) {
    MessageViewThrottle throttle = HeaderThrottle();
    for (const char* name :
         {"[PVT2B]", "[MEAS2B]", "[MEAS3B]", "[pvt1b]", "[PVT1B", "[OK]", "$GPGGA", "00", ""}) {
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(throttle.ShouldDisplay(name, "x", 1, false, std::nullopt)) << name;
        EXPECT_FALSE(throttle.GetState(name).has_value()) << name;
    }
}

namespace {

struct ReceiverKindCase {
    const char* name;
    uint8_t form;
    size_t shortestPayload;  // of a frame its message class decodes
};

void PrintTo(const ReceiverKindCase& c, std::ostream* out) { *out << c.name; }

class ReceiverThrottleKindsTest : public ::testing::TestWithParam<ReceiverKindCase> {};

}  // namespace

TEST_P(ReceiverThrottleKindsTest, DecodableFramesAreThrottledOnTheirHeaderTimeAndShortOnesDropped) {
    const ReceiverKindCase& c = GetParam();
    MessageViewThrottle throttle(ReceiverThrottleKinds());
    const auto frame = [&](int ms, size_t payload) {
        return BuildFrame(c.name, FrameHeader{2000, uint32_t(ms), c.form, 0}, std::string(payload, '\0'));
    };
    // The time the frame decodes to through the registry, as the receiver model decodes it.
    const auto show = [&](const std::string& bytes) {
        GlonassChannelTable channels;
        const auto message = MessageRegistry::Decode(c.name, bytes.data(), int(bytes.size()), channels);
        const std::optional<FrameTime> time =
            message ? std::optional<FrameTime>(FrameTime{message->GetWeek(), int(message->GetTowMs())}) : std::nullopt;
        return throttle.ShouldDisplay(c.name, bytes.data(), int(bytes.size()), false, time);
    };
    EXPECT_FALSE(show(frame(kT, c.shortestPayload - 1))) << "too short for its class";
    EXPECT_EQ(throttle.GetState(c.name)->lastWeek, -1);
    EXPECT_TRUE(show(frame(kT, c.shortestPayload))) << "the first frame of its kind";
    EXPECT_EQ(throttle.GetState(c.name)->lastWeek, 2000);
    EXPECT_EQ(throttle.GetState(c.name)->lastMs, kT);
    EXPECT_FALSE(show(frame(kT + 600, c.shortestPayload)));
    EXPECT_TRUE(show(frame(kT + 1000, c.shortestPayload)));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReceiverThrottleKindsTest,
                         ::testing::Values(ReceiverKindCase{"[PVT1B]", 0, 91},
                                           ReceiverKindCase{"[MEAS1B]", 0, 5},
                                           ReceiverKindCase{"[CHNLSTATUS1B]", 0, 12}),
                         [](const auto& info) { return "Kind" + std::to_string(info.index); });

TEST(ReceiverThrottleKindsTest, OnlyTheThreeFrameKindsAreThrottled) {
    std::vector<std::string> names;
    for (const auto& kind : ReceiverThrottleKinds()) names.push_back(kind.name);
    EXPECT_EQ(names, (std::vector<std::string>{"[PVT1B]", "[MEAS1B]", "[CHNLSTATUS1B]"}));
}
