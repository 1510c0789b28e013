#include <gtest/gtest.h>

#include <string>

#include "shell/ClockHandGeometry.h"

namespace {

using Point = ClockHandGeometry::Point;

TEST(ClockHandGeometry, ReadsTheTimeOfDayFromSecondsOfWeek) {
    struct Case {
        std::string text;
        int hour;
        int minute;
    };
    const Case cases[] = {
        {"345600", 0, 0},  // Thursday 00:00
        {"48600", 1, 30},  // 13:30
        {"43200", 0, 0},   // noon
        {"3599", 0, 59},
        {"604799", 11, 59},
        {" 45000.5 s", 0, 30},  // leading blanks; stops at the first non-digit
        {"", 0, 0},             // no number: twelve o'clock
        {"GPS", 0, 0},
        {"-3600", 0, 0},        // a time before the week: twelve o'clock
        {"99999999999", 0, 0},  // beyond the 32-bit range: twelve o'clock
    };
    for (const Case& c : cases) {
        const ClockHandGeometry::Reading reading = ClockHandGeometry::Read(c.text);
        EXPECT_EQ(reading.hour, c.hour) << c.text;
        EXPECT_EQ(reading.minute, c.minute) << c.text;
    }
}

TEST(ClockHandGeometry, PointsTheHandsClockwiseFromTheTop) {
    struct Case {
        int hour;
        int minute;
        Point hourEnd;
        Point minuteEnd;
    };
    // Centre (21, 21), y downward.
    const Case cases[] = {
        {0, 0, {21, 11}, {21, 6}},    // both at twelve
        {1, 30, {28, 14}, {21, 36}},  // hour halfway between one and two, minute at six
        {3, 15, {30, 22}, {36, 21}},  // minute hand flat at three
        {3, 0, {31, 21}, {21, 6}},    // hour hand flat at three
        {6, 0, {21, 31}, {21, 6}},   {9, 45, {12, 18}, {6, 21}},
    };
    for (const Case& c : cases) {
        const ClockHandGeometry::Hands hands = ClockHandGeometry::For({c.hour, c.minute}, 21, 21);
        EXPECT_EQ(hands.hour, c.hourEnd) << c.hour << ":" << c.minute;
        EXPECT_EQ(hands.minute, c.minuteEnd) << c.hour << ":" << c.minute;
    }
}

}  // namespace
