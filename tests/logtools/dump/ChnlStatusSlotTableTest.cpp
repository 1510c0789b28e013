#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "logtools/dump/ChnlStatusSlotTable.h"

namespace {

struct GroupCase {
    uint8_t code;
    uint8_t satType;
    std::optional<SlotGroup> expected;
};

class ChnlStatusSlotGroupTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(ChnlStatusSlotGroupTest, MapsSignalCodeAndSatelliteTypeToAGroup) {
    const GroupCase& c = GetParam();
    EXPECT_EQ(ChnlStatusSlotTable::GroupOf(c.code, c.satType), c.expected)
        << "code " << int(c.code) << " type " << int(c.satType);
}

constexpr std::nullopt_t kNone = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Codes, ChnlStatusSlotGroupTest,
    ::testing::Values(
        GroupCase{0, 0, SlotGroup::kL1}, GroupCase{3, 0, SlotGroup::kL1}, GroupCase{11, 0, SlotGroup::kL1},
        GroupCase{13, 0, SlotGroup::kL1}, GroupCase{15, 0, SlotGroup::kL1}, GroupCase{17, 0, SlotGroup::kL1},
        GroupCase{1, 0, SlotGroup::kL2}, GroupCase{4, 0, SlotGroup::kL2}, GroupCase{12, 0, SlotGroup::kL2},
        GroupCase{14, 0, SlotGroup::kL2}, GroupCase{16, 0, SlotGroup::kL2}, GroupCase{5, 0, SlotGroup::kL2C},
        GroupCase{6, 0, SlotGroup::kL2C}, GroupCase{2, 0, SlotGroup::kL5}, GroupCase{7, 0, SlotGroup::kL5},
        GroupCase{8, 0, SlotGroup::kL5},
        // SBAS: every GPS-family signal to the one W slot.
        GroupCase{0, 2, SlotGroup::kW}, GroupCase{16, 2, SlotGroup::kW}, GroupCase{6, 2, SlotGroup::kW},
        GroupCase{8, 2, SlotGroup::kW}, GroupCase{9, 2, kNone}, GroupCase{26, 2, kNone},
        // Type 1 satellites.
        GroupCase{18, 1, SlotGroup::kE5}, GroupCase{21, 1, SlotGroup::kE5}, GroupCase{22, 1, SlotGroup::kE1},
        GroupCase{23, 1, SlotGroup::kE1}, GroupCase{0, 1, kNone}, GroupCase{26, 1, kNone},
        // GLONASS.
        GroupCase{26, 3, SlotGroup::kG1}, GroupCase{28, 3, SlotGroup::kG1}, GroupCase{27, 3, SlotGroup::kG2},
        GroupCase{29, 3, SlotGroup::kG2}, GroupCase{0, 3, kNone}, GroupCase{22, 3, kNone},
        // Codes without a column, GPS codes of other families, unknown types.
        GroupCase{9, 0, kNone}, GroupCase{10, 0, kNone}, GroupCase{24, 0, kNone}, GroupCase{25, 0, kNone},
        GroupCase{30, 3, kNone}, GroupCase{127, 0, kNone}, GroupCase{18, 0, kNone}, GroupCase{26, 0, kNone},
        GroupCase{0, 4, kNone}, GroupCase{0, 255, kNone}));

TEST(ChnlStatusSlotTable, GroupsCoverTheirSatelliteNumbers) {
    const struct {
        SlotGroup group;
        int first;
        int count;
    } layouts[] = {{SlotGroup::kW, 120, 19}, {SlotGroup::kL1, 1, 32}, {SlotGroup::kL2, 1, 32},
                   {SlotGroup::kL2C, 1, 32}, {SlotGroup::kL5, 1, 32}, {SlotGroup::kG1, 1, 24},
                   {SlotGroup::kG2, 1, 24},  {SlotGroup::kE1, 1, 24}, {SlotGroup::kE5, 1, 24},
                   {SlotGroup::kHR, 1, 1}};
    for (const auto& layout : layouts) {
        EXPECT_EQ(ChnlStatusSlotTable::FirstNumber(layout.group), layout.first) << int(layout.group);
        EXPECT_EQ(ChnlStatusSlotTable::SlotCount(layout.group), layout.count) << int(layout.group);
    }
}

TEST(ChnlStatusSlotTable, NewTableHoldsDefaults) {
    ChnlStatusSlotTable table;
    for (SlotGroup group : {SlotGroup::kW, SlotGroup::kE5, SlotGroup::kHR}) {
        const ChnlStatusSlot& last = table.At(group, ChnlStatusSlotTable::SlotCount(group) - 1);
        EXPECT_EQ(last.value, 0.0);
        EXPECT_EQ(last.azimuth, -1);
        EXPECT_EQ(last.elevation, -1);
        EXPECT_EQ(last.state, -1);
    }
}

TEST(ChnlStatusSlotTable, IndexOutsideItsGroupIsRefused) {
    ChnlStatusSlotTable table;
    EXPECT_THROW(table.At(SlotGroup::kW, 19), std::out_of_range);
    EXPECT_THROW(table.At(SlotGroup::kL1, -1), std::out_of_range);
    EXPECT_THROW(table.At(SlotGroup::kHR, 1), std::out_of_range);
}

}  // namespace
