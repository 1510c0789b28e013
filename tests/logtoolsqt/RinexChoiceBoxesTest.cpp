// The interval and antenna lists both conversion dialogs share, and what a job takes of them.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>
#include <string>

#include "logtools/rinex/qt/RinexChoiceBoxes.h"
#include "platform/qt/DialogControl.h"

namespace {

constexpr int kIntervalBoxId = 1135;
constexpr int kAntennaBoxId = 1181;

TEST(RinexChoiceBoxesTest, ListsStartWithNothingChosenAndAreNamedByTheirIds) {
    QWidget parent;
    QComboBox* interval = RinexChoiceBoxes::MakeIntervalBox(parent, kIntervalBoxId);
    QComboBox* antenna = RinexChoiceBoxes::MakeAntennaBox(parent, kAntennaBoxId);
    EXPECT_EQ(FindControl(parent, kIntervalBoxId), interval);
    EXPECT_EQ(FindControl(parent, kAntennaBoxId), antenna);
    EXPECT_EQ(interval->currentIndex(), -1);
    EXPECT_EQ(antenna->currentIndex(), -1);
    ASSERT_EQ(interval->count(), 7);
    EXPECT_EQ(interval->itemText(6), QStringLiteral("Original Output Interval"));
    EXPECT_EQ(antenna->itemText(0), QStringLiteral("WQZAX5517T"));
}

TEST(RinexChoiceBoxesTest, TheJobTakesTheChosenIntervalAndAntenna) {
    const struct {
        int interval;
        int antenna;
        bool intervalSet;
        uint32_t seconds;
        bool defaultAntenna;
        const char* antennaType;
    } cases[] = {
        {-1, -1, false, 0, true, ""},
        {0, 0, true, 1, false, "WQZAX5517T"},
        {3, 8, true, 10, false, "WQZ_AXT6601BR(SPKE)"},
        {5, -1, true, 30, true, ""},
        {6, 1, false, 0, false, "WQZAX5518T"},  // the log's own interval
    };
    QWidget parent;
    QComboBox* interval = RinexChoiceBoxes::MakeIntervalBox(parent, kIntervalBoxId);
    QComboBox* antenna = RinexChoiceBoxes::MakeAntennaBox(parent, kAntennaBoxId);
    for (const auto& c : cases) {
        interval->setCurrentIndex(c.interval);
        antenna->setCurrentIndex(c.antenna);
        RinexJobParams job;
        RinexChoiceBoxes::ReadInto(*interval, *antenna, job);
        const std::string where =
            "interval " + std::to_string(c.interval) + " antenna " + std::to_string(c.antenna);
        EXPECT_EQ(job.intervalSet, c.intervalSet) << where;
        EXPECT_EQ(job.interval, c.seconds) << where;
        EXPECT_EQ(job.useDefaultAntenna, c.defaultAntenna) << where;
        EXPECT_EQ(job.antennaType, c.antennaType) << where;
    }
}

}  // namespace
