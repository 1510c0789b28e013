// Lock-time indicators, epoch times per system and the bit packing, by tables.

#include <gtest/gtest.h>

#include "base/MsmEpochTime.h"
#include "base/MsmLockTime.h"
#include "base/Rtcm3FrameBuilder.h"
#include "base/RtcmBitWriter.h"
#include "message/Rtcm3BitReader.h"
#include "message/Rtcm3Framer.h"

namespace {

TEST(MsmLockTime, IndicatorIsTheStepBelowTheLockTime) {
    const struct {
        int64_t ms;
        int indicator;
    } kCases[] = {{0, 0},    {31, 0},   {32, 1},       {63, 1},       {64, 2},
                  {1023, 5}, {1024, 6}, {524'287, 14}, {524'288, 15}, {100'000'000, 15}};
    for (const auto& c : kCases) EXPECT_EQ(MsmLockTime::Indicator(c.ms), c.indicator) << c.ms;
}

TEST(MsmLockTime, ExtendedIndicatorFollowsItsPiecewiseTable) {
    const struct {
        int64_t ms;
        int indicator;
    } kCases[] = {{0, 0},     {63, 63},    {64, 64},          {65, 64},          {66, 65},
                  {126, 95},  {127, 95},   {128, 96},         {255, 127},        {256, 128},
                  {512, 160}, {1024, 192}, {67'108'863, 703}, {67'108'864, 704}, {900'000'000, 704}};
    for (const auto& c : kCases) EXPECT_EQ(MsmLockTime::ExtendedIndicator(c.ms), c.indicator) << c.ms;
}

TEST(MsmLockTime, EveryIndicatorStandsForItsOwnMinimum) {
    for (int i = 0; i <= 15; ++i) EXPECT_EQ(MsmLockTime::Indicator(MsmLockTime::IndicatorMinimumMs(i)), i);
    for (int i = 0; i <= 704; ++i) {
        const int64_t minimum = MsmLockTime::ExtendedIndicatorMinimumMs(i);
        EXPECT_EQ(MsmLockTime::ExtendedIndicator(minimum), i);
        if (i > 0) {
            EXPECT_EQ(MsmLockTime::ExtendedIndicator(minimum - 1), i - 1);
        }
    }
}

constexpr int32_t kDayMs = 86'400'000;
constexpr int32_t kHourMs = 3'600'000;

uint32_t Glonass(int day, int64_t ms) { return uint32_t((day << 27) | ms); }

TEST(MsmEpochTime, GivesEachSystemItsOwnTimeAroundDayAndWeekBoundaries) {
    const struct {
        GnssSystem system;
        int32_t towMs;
        uint32_t field;
    } kCases[] = {
        {GnssSystem::kGps, 5000, 5000},
        {GnssSystem::kGalileo, 604'799'999, 604'799'999},
        {GnssSystem::kQzss, 123, 123},
        {GnssSystem::kBeidou, 20'000, 6000},
        {GnssSystem::kBeidou, 5000, 604'791'000},  // the week before
        {GnssSystem::kBeidou, 14'000, 0},
        // GPS less 15 s is UTC, plus 3 h Moscow time.
        {GnssSystem::kGlonass, 10'000, Glonass(0, 3 * kHourMs - 5000)},
        {GnssSystem::kGlonass, 21 * kHourMs + 15'000, Glonass(1, 0)},  // Moscow midnight
        {GnssSystem::kGlonass, 21 * kHourMs + 14'999, Glonass(0, kDayMs - 1)},
        {GnssSystem::kGlonass, 6 * kDayMs + 21 * kHourMs + 15'000, Glonass(0, 0)},  // Sunday of the next week
        {GnssSystem::kGlonass, 6 * kDayMs + 21 * kHourMs + 14'000, Glonass(6, kDayMs - 1000)},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(MsmEpochTime::Field(c.system, GpsTime{c.towMs, 1569}, 15), c.field)
            << int(c.system) << " " << c.towMs;
    }
    EXPECT_FALSE(MsmEpochTime::Field(GnssSystem::kGlonass, GpsTime{0, 1569}, std::nullopt));
    EXPECT_EQ(MsmEpochTime::Field(GnssSystem::kBeidou, GpsTime{20'000, 1569}, std::nullopt), 6000u);
}

TEST(RtcmBitWriter, PacksFieldsMostSignificantBitFirstAndReadsBack) {
    const struct {
        int bits;
        int64_t value;
        bool isSigned;
    } kFields[] = {{12, 1077, false},  {1, 1, false},    {30, 604'799'999, false},
                   {15, -16384, true}, {22, -1, true},   {38, -(int64_t(1) << 37) + 5, true},
                   {64, -2, true},     {7, 0x55, false}, {24, 8'388'607, true}};
    RtcmBitWriter out;
    size_t bits = 0;
    for (const auto& f : kFields) {
        if (f.isSigned)
            out.Signed(f.bits, f.value);
        else
            out.Unsigned(f.bits, uint64_t(f.value));
        bits += size_t(f.bits);
    }
    EXPECT_EQ(out.BitCount(), bits);
    EXPECT_EQ(out.Bytes().size(), (bits + 7) / 8);
    Rtcm3BitReader in(out.Bytes());
    for (const auto& f : kFields) {
        if (f.isSigned)
            EXPECT_EQ(in.Signed(f.bits), f.value) << f.bits;
        else
            EXPECT_EQ(in.Unsigned(f.bits), uint64_t(f.value)) << f.bits;
    }
    EXPECT_EQ(std::string_view(out.Bytes()).substr(0, 2),
              std::string_view("\x43\x5C", 2));  // 1077, the 1 and the week time 100...
}

TEST(RtcmBitWriter, WritesSignAndMagnitudeAndCountedText) {
    RtcmBitWriter out;
    out.SignMagnitude(5, -3);
    out.SignMagnitude(5, 3);
    out.CountedText("ABC");
    out.CountedText(std::string(40, 'x'));
    Rtcm3BitReader in(out.Bytes());
    EXPECT_EQ(in.Unsigned(5), 0x13u);
    EXPECT_EQ(in.Unsigned(5), 0x03u);
    EXPECT_EQ(in.Unsigned(8), 3u);
    EXPECT_EQ(in.Unsigned(24), 0x414243u);
    EXPECT_EQ(in.Unsigned(8), 31u);  // descriptors hold at most 31 characters
    EXPECT_EQ(out.BitCount(), 10u + 32u + 8u + 31u * 8u);
}

TEST(Rtcm3FrameBuilder, FramesThatTheFramerTakesWhole) {
    const std::string payload = "\x3E\xE4\x12\x34";
    const std::optional<std::string> frame = Rtcm3FrameBuilder::Frame(payload);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->size(), payload.size() + 6);
    Rtcm3Framer framer;
    std::vector<std::string> frames;
    framer.Feed(*frame + *frame, [&](std::string_view whole, int number) {
        frames.emplace_back(whole);
        EXPECT_EQ(number, 1006);
    });
    EXPECT_EQ(frames, (std::vector<std::string>{*frame, *frame}));
    EXPECT_EQ(framer.BrokenFrames(), 0u);
    EXPECT_FALSE(Rtcm3FrameBuilder::Frame(std::string(1024, 'x')).has_value());
    EXPECT_TRUE(Rtcm3FrameBuilder::Frame(std::string(1023, 'x')).has_value());
}

}  // namespace
