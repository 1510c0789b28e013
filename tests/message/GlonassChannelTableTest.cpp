#include <gtest/gtest.h>

#include "message/GlonassChannelTable.h"

namespace {

constexpr double kC = 299792458.0;

double G1(int k) { return kC / ((1602.0 + 0.5625 * k) * 1e6); }
double G2(int k) { return kC / ((1246.0 + 0.4375 * k) * 1e6); }
double NarrowLane(int k) { return kC / ((1602.0 + 0.5625 * k) * 1e6 + (1246.0 + 0.4375 * k) * 1e6); }

// Default channels of slots 1-24.
constexpr int kDefaults[24] = {0,  -4, 5, 0, 0, -4, 5, 6, -2, -7, 0, 0,
                               -2, -7, 0, 0, 4, -3, 3, 2, 4,  -3, 3, 2};

TEST(GlonassChannelTable, WavelengthsByChannelFollowTheFrequencyPlan) {
    for (int k : {-7, -4, 0, 1, 6, 13}) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(GlonassChannelTable::WavelengthByChannel(GlonassBand::G1, k), G1(k));
        EXPECT_DOUBLE_EQ(GlonassChannelTable::WavelengthByChannel(GlonassBand::G2, k), G2(k));
        EXPECT_DOUBLE_EQ(GlonassChannelTable::WavelengthByChannel(GlonassBand::NarrowLane, k), NarrowLane(k));
        EXPECT_DOUBLE_EQ(g_glonassWavelengthByChannel[0][size_t(k + 7)], G1(k));
        EXPECT_DOUBLE_EQ(GlonassChannelTable::WavelengthByIndex(GlonassBand::G2, k + 7), G2(k));
    }
    EXPECT_DOUBLE_EQ(GlonassChannelTable::WavelengthByChannel(GlonassBand::G1, 0), kC / 1602e6);
}

TEST(GlonassChannelTable, ChannelsAndIndicesOutsideTheTableHaveNoWavelength) {
    for (int k : {-8, 14, 156, -100}) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(GlonassChannelTable::IsValidChannel(k));
        EXPECT_EQ(GlonassChannelTable::WavelengthsByChannel(k), GlonassWavelengths{});
    }
    for (int index : {-1, 21, 255}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(GlonassChannelTable::WavelengthByIndex(GlonassBand::G1, index), 0.0);
    }
}

TEST(GlonassChannelTable, SlotsStartOnTheirDefaultChannels) {
    GlonassChannelTable table;
    for (int slot = 1; slot <= 24; ++slot) {
        SCOPED_TRACE(slot);
        const int k = kDefaults[slot - 1];
        EXPECT_EQ(GlonassChannelTable::DefaultSlotChannel(slot), k);
        EXPECT_EQ(table.GetSlotChannel(slot), k);
        const GlonassWavelengths w = table.GetSlotWavelengths(slot);
        EXPECT_DOUBLE_EQ(w.g1, G1(k));
        EXPECT_DOUBLE_EQ(w.g2, G2(k));
        EXPECT_DOUBLE_EQ(w.narrowLane, NarrowLane(k));
        EXPECT_DOUBLE_EQ(table.GetSlotWavelength(slot, GlonassBand::G2), G2(k));
    }
    const auto channels = table.GetSlotChannels();
    for (int slot = 1; slot <= 24; ++slot) EXPECT_EQ(channels[size_t(slot - 1)], kDefaults[slot - 1]);
}

TEST(GlonassChannelTable, SlotsOutsideOneToTwentyFourReadAsNoChannel) {
    GlonassChannelTable table;
    for (int slot : {0, 25, -1, 255}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(table.GetSlotChannel(slot), kGlonassNoChannel);
        EXPECT_EQ(table.GetSlotWavelength(slot, GlonassBand::G1), 0.0);
        EXPECT_FALSE(table.UpdateSlotChannel(slot, 1));
    }
    EXPECT_EQ(table.GetSlotChannels(), GlonassChannelTable().GetSlotChannels());
}

TEST(GlonassChannelTable, NewChannelMovesTheSlotsWavelengths) {
    GlonassChannelTable table;
    ASSERT_DOUBLE_EQ(table.GetSlotWavelength(1, GlonassBand::G1), kC / 1602e6);

    EXPECT_TRUE(table.UpdateSlotChannel(1, 1));
    EXPECT_EQ(table.GetSlotChannel(1), 1);
    EXPECT_DOUBLE_EQ(table.GetSlotWavelength(1, GlonassBand::G1), kC / 1602.5625e6);
    EXPECT_DOUBLE_EQ(table.GetSlotWavelength(1, GlonassBand::G2), G2(1));
    EXPECT_DOUBLE_EQ(table.GetSlotWavelength(1, GlonassBand::NarrowLane), NarrowLane(1));

    // The same channel again changes nothing.
    EXPECT_FALSE(table.UpdateSlotChannel(1, 1));
    EXPECT_DOUBLE_EQ(table.GetSlotWavelength(1, GlonassBand::G1), kC / 1602.5625e6);

    // Other slots are untouched.
    EXPECT_EQ(table.GetSlotChannel(2), -4);
    EXPECT_DOUBLE_EQ(table.GetSlotWavelength(2, GlonassBand::G1), G1(-4));
}

TEST(GlonassChannelTable, InvalidChannelSetsTheSentinelAndKeepsWavelengths) {
    GlonassChannelTable table;
    ASSERT_TRUE(table.UpdateSlotChannel(5, 3));
    for (int k : {20, -8, 14}) {
        SCOPED_TRACE(k);
        table.UpdateSlotChannel(5, k);
        EXPECT_EQ(table.GetSlotChannel(5), 156);
        EXPECT_EQ(table.GetSlotChannel(5), kGlonassNoChannel);
        EXPECT_DOUBLE_EQ(table.GetSlotWavelength(5, GlonassBand::G1), G1(3));
        EXPECT_DOUBLE_EQ(table.GetSlotWavelength(5, GlonassBand::G2), G2(3));
    }
    // A valid channel after the sentinel, even the slot's last one, takes effect again.
    EXPECT_TRUE(table.UpdateSlotChannel(5, 3));
    EXPECT_EQ(table.GetSlotChannel(5), 3);
    EXPECT_TRUE(table.UpdateSlotChannel(5, -7));
    EXPECT_DOUBLE_EQ(table.GetSlotWavelength(5, GlonassBand::G1), G1(-7));
}

TEST(GlonassChannelTable, ResetRestoresDefaults) {
    GlonassChannelTable table;
    table.UpdateSlotChannel(3, -7);
    table.UpdateSlotChannel(8, 99);
    table.Reset();
    EXPECT_EQ(table.GetSlotChannel(3), 5);
    EXPECT_DOUBLE_EQ(table.GetSlotWavelength(3, GlonassBand::G1), G1(5));
    EXPECT_EQ(table.GetSlotChannel(8), 6);
}

}  // namespace
