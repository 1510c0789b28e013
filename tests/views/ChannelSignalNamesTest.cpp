/*
 * Checks the name tables for channel signal codes and tracking states. Each known number must give
 * its name; numbers past the end of a table, or negative, must give a null pointer.
 */
#include <gtest/gtest.h>

#include <string>

#include "views/ChannelSignalNames.h"

namespace {

struct NameCase {
    int number;
    const char* name;
};

// Code 30 is still in the table, with an empty name, while 31 and -1 give null.
TEST(ChannelSignalNamesTest, SignalCodesHaveTheirNamesAndNoneAboveThirty) {
    const NameCase cases[] = {{0, "CWL1"}, {3, "CAL1"}, {4, "CAL2"}, {13, "YL1"}, {21, "E5BQ"},
                              {26, "G1C"}, {27, "G2C"}, {28, "G1P"}, {29, "G2P"}, {30, ""}};
    for (const NameCase& c : cases) {
        ASSERT_NE(ChannelSignalNames::SignalCodeName(c.number), nullptr) << c.number;
        EXPECT_EQ(std::string(ChannelSignalNames::SignalCodeName(c.number)), c.name) << c.number;
    }
    EXPECT_EQ(ChannelSignalNames::SignalCodeName(31), nullptr);
    EXPECT_EQ(ChannelSignalNames::SignalCodeName(-1), nullptr);
}

// 27 is past the last named state, and 255 is refused as well.
TEST(ChannelSignalNamesTest, TrackingStatesHaveTheirNamesAndNoneFromTwentySeven) {
    const NameCase cases[] = {{0, "IDLE"},  {3, "FRQF"},  {5, "WAIT"},
                              {21, "FRMS"}, {24, "LOCK"}, {26, "NOIS"}};
    for (const NameCase& c : cases) {
        ASSERT_NE(ChannelSignalNames::TrackingStateName(c.number), nullptr) << c.number;
        EXPECT_EQ(std::string(ChannelSignalNames::TrackingStateName(c.number)), c.name) << c.number;
    }
    EXPECT_EQ(ChannelSignalNames::TrackingStateName(27), nullptr);
    EXPECT_EQ(ChannelSignalNames::TrackingStateName(255), nullptr);
}

}  // namespace
