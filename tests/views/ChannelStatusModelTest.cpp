/*
 * Checks ChannelStatusModel against CHNLSTATUS1B messages built with the test support writers and
 * decoded by the real message class. Helpers turn a list of satellites, each with its channels,
 * into a decoded message. Update fills one grid per satellite list, with one row per satellite and
 * a block of cells per signal group, and the tests read single cells' text, background and flags.
 * Rows persist across updates, so the order of Update calls matters in the row test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "message/CZephCHNLSTATUS1B.h"
#include "tests/support/ChnlStatusPayload.h"
#include "tests/support/FrameWriter.h"
#include "views/ChannelStatusModel.h"
#include "widgets/ColorRef.h"

namespace {

using List = ChannelStatusModel::List;

// Channel number, code byte, state, C/No (quarter dB-Hz), costas byte, time-out, mode (allocation
// in the high, multipath in the low nibble).
ChnlStatusChannel Channel(uint8_t number, uint8_t code, uint8_t state, uint8_t cn0 = 160, uint8_t costas = 95,
                          uint8_t timeout = 0, uint8_t mode = 0x11) {
    return {number, code, state, 2, cn0, costas, timeout, mode};
}

ChnlStatusSatellite Satellite(uint8_t prn, uint8_t type, std::vector<ChnlStatusChannel> channels,
                              uint16_t azimuth = 100, uint8_t elevation = 40) {
    // The type byte picks the list in these tests: 0 lands in GPS, 2 in SBAS and 3 in GLONASS.
    return {prn, type, azimuth, elevation, 0, std::move(channels)};
}

// Wraps the satellites in a full CHNLSTATUS1B frame with a fixed header. A decode failure is
// recorded as a test failure, but the message is still returned.
std::unique_ptr<CZephCHNLSTATUS1B> Decoded(const std::vector<ChnlStatusSatellite>& satellites) {
    ChnlStatusFullValues values;
    values.satellites = satellites;
    const std::string frame =
        BuildFrame("[CHNLSTATUS1B]", FrameHeader{2250, 345600000, 0, 0}, ChnlStatusFullPayload(values));
    auto message = std::make_unique<CZephCHNLSTATUS1B>();
    EXPECT_TRUE(message->Decode(frame.data(), int(frame.size())));
    return message;
}

std::string Text(const ChannelStatusModel& model, List list, int row, int column) {
    return model.Grid(list).At(row, column).text;
}

// The high bit of the code byte moves code 13 from GPS group 0 to group 1. The same code can map
// differently per list: 26 has no GPS group (-1) but is GLONASS group 0.
TEST(ChannelStatusModelTest, SignalGroupsFollowTheCodeAndTheP1Flag) {
    struct Case {
        List list;
        uint8_t code;
        int group;
    } cases[] = {
        {List::kGps, 3, 0},
        {List::kGps, 13, 0},
        {List::kGps, 0x80 | 13, 1},
        {List::kGps, 11, 1},
        {List::kGps, 17, 1},
        {List::kGps, 14, 2},
        {List::kGps, 16, 2},
        {List::kGps, 5, 3},
        {List::kSbas, 6, 3},
        {List::kSbas, 8, 4},
        {List::kGps, 2, 4},
        {List::kGps, 4, -1},
        {List::kGps, 9, -1},
        {List::kGps, 10, -1},
        {List::kGps, 26, -1},
        {List::kGlonass, 26, 0},
        {List::kGlonass, 27, 1},
        {List::kGlonass, 28, 2},
        {List::kGlonass, 0x80 | 29, 3},
        {List::kGlonass, 3, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelStatusModel::SignalGroup(c.list, c.code), c.group)
            << int(c.list) << " code " << int(c.code);
}

// In these cases states 2 to 4 give red, 21 green, and 23 to 25 dark green, whatever the list and
// group. Other states give the light shade in GPS groups 0 and 2, but white in GPS group 1 and
// GLONASS group 0.
TEST(ChannelStatusModelTest, StateColoursByState) {
    const uint32_t red = ColorRef::Rgb(255, 0, 0), green = ColorRef::Rgb(0, 255, 0),
                   darkGreen = ColorRef::Rgb(0, 160, 0), shade = ColorRef::Rgb(245, 245, 245);
    struct Case {
        List list;
        int group, state;
        uint32_t background;
    } cases[] = {
        {List::kGps, 0, 2, red},
        {List::kGps, 1, 3, red},
        {List::kGlonass, 0, 4, red},
        {List::kGps, 0, 21, green},
        {List::kGps, 0, 23, darkGreen},
        {List::kSbas, 3, 24, darkGreen},
        {List::kGps, 0, 25, darkGreen},
        {List::kGps, 0, 5, shade},
        {List::kGps, 2, 22, shade},
        {List::kGps, 1, 5, ColorRef::kWhite},
        {List::kGlonass, 0, 5, ColorRef::kWhite},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelStatusModel::StateBackground(c.list, c.group, c.state), c.background) << c.state;
}

TEST(ChannelStatusModelTest, FillsTheCellsOfEachGroupAndList) {
    ChannelStatusModel model;
    // Satellite 5's two GPS channels fill separate groups. C/No 181 in quarter dB-Hz is 45.25, and
    // costas byte 0xF6 read as signed is -10, shown as -0.10.
    model.Update(*Decoded({
        Satellite(5, 0, {Channel(1, 3, 24, 181, 0xF6, 7, 0x21), Channel(2, 0x80 | 13, 3)}, 452, 61),
        Satellite(3, 3, {Channel(9, 27, 21, 160, 95, 0, 0x32)}),
        Satellite(133, 2, {Channel(4, 3, 27)}),
        Satellite(70, 1, {Channel(5, 3, 24)}),
    }));
    // Columns 0 to 2 hold PRN, azimuth and elevation, and each group's seven cells follow. Group g
    // therefore starts at column 3 + 7g, so group 1 starts at 10.
    ASSERT_EQ(model.Grid(List::kGps).RowCount(), 1);
    EXPECT_EQ(Text(model, List::kGps, 0, 0), "5");
    EXPECT_EQ(Text(model, List::kGps, 0, 1), "452");
    EXPECT_EQ(Text(model, List::kGps, 0, 2), "61");
    // L1CA group at column 3: channel, state, C/No, costas (signed), multipath, allocation, time-out.
    const std::vector<std::string> l1ca = {"1", "LOCK", "45.25", "-0.10", "-", "D", "7"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Text(model, List::kGps, 0, 3 + i), l1ca[size_t(i)]) << i;
    EXPECT_EQ(model.Grid(List::kGps).At(0, 4).background, ColorRef::Rgb(0, 160, 0));
    // Code 13 with P1Val set fills the L1P1 group, its FRQF state on red.
    EXPECT_EQ(Text(model, List::kGps, 0, 10), "2");
    EXPECT_EQ(Text(model, List::kGps, 0, 11), "FRQF");
    EXPECT_EQ(model.Grid(List::kGps).At(0, 11).background, ColorRef::Rgb(255, 0, 0));

    // GLONASS G2C group at column 10, FRMS on green; multipath "+", allocation "C".
    ASSERT_EQ(model.Grid(List::kGlonass).RowCount(), 1);
    EXPECT_EQ(Text(model, List::kGlonass, 0, 11), "FRMS");
    EXPECT_EQ(model.Grid(List::kGlonass).At(0, 11).background, ColorRef::Rgb(0, 255, 0));
    EXPECT_EQ(Text(model, List::kGlonass, 0, 14), "+");
    EXPECT_EQ(Text(model, List::kGlonass, 0, 15), "C");

    // State 27: the other cells but no state and no colour.
    ASSERT_EQ(model.Grid(List::kSbas).RowCount(), 1);
    EXPECT_FALSE(model.Grid(List::kSbas).At(0, 4).written);
    EXPECT_FALSE(model.Grid(List::kSbas).At(0, 4).colored);
    // C/No is still written: the default 160 quarter dB-Hz shows as 40.00.
    EXPECT_EQ(Text(model, List::kSbas, 0, 5), "40.00");
}

// A LOCK and a WAIT channel share one group. In both orders the group shows LOCK with channel 1,
// so a higher state replaces a lower one but not the reverse.
TEST(ChannelStatusModelTest, HighestStateOfASignalGroupWinsWhicheverComesFirst) {
    for (bool lockFirst : {true, false}) {
        ChannelStatusModel model;
        const ChnlStatusChannel lock = Channel(1, 3, 24), wait = Channel(2, 3, 5);
        model.Update(
            *Decoded({Satellite(7, 0, lockFirst ? std::vector{lock, wait} : std::vector{wait, lock})}));
        EXPECT_EQ(Text(model, List::kGps, 0, 4), "LOCK") << lockFirst;
        EXPECT_EQ(Text(model, List::kGps, 0, 3), "1") << lockFirst;
        EXPECT_EQ(model.Grid(List::kGps).At(0, 4).background, ColorRef::Rgb(0, 160, 0));
    }
}

// A vanished satellite leaves its row unwritten and mapped to -1, and a kept satellite stays in
// its row. The next new satellite takes the freed row 0.
TEST(ChannelStatusModelTest, RowsAreKeptReusedAndLimitedToThirtyThree) {
    ChannelStatusModel model;
    model.Update(*Decoded({Satellite(5, 0, {Channel(1, 3, 24)}), Satellite(12, 0, {Channel(2, 3, 24)})}));
    // 12 keeps row 1 while 5 vanishes; its row goes to the next new satellite.
    model.Update(*Decoded({Satellite(12, 0, {Channel(2, 3, 24)})}));
    EXPECT_FALSE(model.Grid(List::kGps).At(0, 0).written);
    EXPECT_EQ(model.RowSatellite(List::kGps, 0), -1);
    EXPECT_EQ(Text(model, List::kGps, 1, 0), "12");
    model.Update(*Decoded({Satellite(12, 0, {Channel(2, 3, 24)}), Satellite(30, 0, {Channel(3, 3, 24)})}));
    EXPECT_EQ(Text(model, List::kGps, 0, 0), "30");
    EXPECT_EQ(Text(model, List::kGps, 1, 0), "12");
    EXPECT_EQ(model.Grid(List::kGps).RowCount(), 2);

    std::vector<ChnlStatusSatellite> many;
    // PRNs 1 to 34 exceed the row limit, so the last one, 34, gets no row.
    for (int prn = 1; prn <= 34; ++prn) many.push_back(Satellite(uint8_t(prn), 0, {Channel(1, 3, 24)}));
    model.Update(*Decoded(many));
    ASSERT_EQ(model.Grid(List::kGps).RowCount(), ChannelStatusModel::kMaxRows);
    for (int row = 0; row < ChannelStatusModel::kMaxRows; ++row)
        EXPECT_NE(Text(model, List::kGps, row, 0), "34") << row;

    // EmptyList frees every GPS row, so satellite 34 now lands in row 0.
    model.EmptyList(List::kGps);
    EXPECT_EQ(model.Grid(List::kGps).RowCount(), 0);
    model.Update(*Decoded({Satellite(34, 0, {Channel(1, 3, 24)})}));
    EXPECT_EQ(Text(model, List::kGps, 0, 0), "34");
}

}  // namespace
