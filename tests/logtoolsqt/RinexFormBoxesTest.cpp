// The option boxes both conversion dialogs make and check alike.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>
#include <string>
#include <vector>

#include "logtools/rinex/RinexDialogForm.h"
#include "logtools/rinex/qt/RinexFormBoxes.h"

namespace {

constexpr RinexFormIds kFormIds{9, 27, 32, 38, {10, 11, 12, 13, 14, 15, 16}, 39, 20, 21, 42, 22, 23};

class RinexFormBoxesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int id : {kFormIds.markerName, kFormIds.antennaHeight, kFormIds.leapSeconds,
                       kFormIds.position.latitudeDegrees, kFormIds.position.latitudeMinutes,
                       kFormIds.position.latitudeSeconds, kFormIds.position.longitudeDegrees,
                       kFormIds.position.longitudeMinutes, kFormIds.position.longitudeSeconds,
                       kFormIds.position.height, kFormIds.startWeek, kFormIds.startTow, kFormIds.endWeek,
                       kFormIds.endTow})
            form.AddEdit(id);
        form.AddCheck(kFormIds.markerPosition, "Marker position:");
        form.AddCheck(kFormIds.startTime, "Output start time:");
        form.AddCheck(kFormIds.endTime, "Output end time:");
        form.ShowDefaults();
        form.EnableByChecks();
    }
    QLineEdit* Edit(int id) const { return form.Edit(id); }

    QWidget dialog;
    RinexFormBoxes form{dialog, kFormIds};
};

TEST_F(RinexFormBoxesTest, StartsWithItsDefaultsAndEachCheckBoxEnablesItsRows) {
    EXPECT_EQ(Edit(kFormIds.markerName)->text(), "QZT");
    EXPECT_EQ(Edit(kFormIds.antennaHeight)->text(), "0.750");
    EXPECT_EQ(Edit(kFormIds.leapSeconds)->text(), "None");
    EXPECT_FALSE(Edit(kFormIds.leapSeconds)->isEnabled());
    EXPECT_EQ(form.Check(kFormIds.markerPosition)->text(), "Marker position:");

    const struct {
        int check;
        std::vector<int> boxes;
    } groups[] = {
        {kFormIds.markerPosition,
         {kFormIds.position.latitudeDegrees, kFormIds.position.latitudeMinutes,
          kFormIds.position.latitudeSeconds, kFormIds.position.longitudeDegrees,
          kFormIds.position.longitudeMinutes, kFormIds.position.longitudeSeconds, kFormIds.position.height}},
        {kFormIds.startTime, {kFormIds.startWeek, kFormIds.startTow}},
        {kFormIds.endTime, {kFormIds.endWeek, kFormIds.endTow}},
    };
    for (const auto& group : groups) {
        for (int id : group.boxes) EXPECT_FALSE(Edit(id)->isEnabled()) << id;
        form.Check(group.check)->click();
        for (const auto& other : groups)
            for (int id : other.boxes) EXPECT_EQ(Edit(id)->isEnabled(), other.check == group.check) << id;
        form.Check(group.check)->click();
    }
}

TEST_F(RinexFormBoxesTest, ValidateRewritesTheBoxesAndGivesTheMessages) {
    Edit(kFormIds.antennaHeight)->setText("1.5");
    RinexFormMessages messages;
    EXPECT_TRUE(form.Validate(&RinexDialogForm::Validate, messages));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Edit(kFormIds.antennaHeight)->text(), " 1.500");

    form.Check(kFormIds.markerPosition)->setChecked(true);
    Edit(kFormIds.position.latitudeDegrees)->setText("91");
    EXPECT_FALSE(form.Validate(&RinexDialogForm::Validate, messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Please specify the latitude degrees value as a number from -90 to 90");
    EXPECT_EQ(Edit(kFormIds.position.latitudeSeconds)->text(), "0.000000") << "the valid ones rewritten";
}

TEST_F(RinexFormBoxesTest, ReadTakesEveryBox) {
    Edit(kFormIds.markerName)->setText("ROOF");
    Edit(kFormIds.endTow)->setText("86400");
    form.Check(kFormIds.startTime)->setChecked(true);
    const RinexFormFields fields = form.Read();
    EXPECT_EQ(fields.markerName, "ROOF");
    EXPECT_EQ(fields.antennaHeight, "0.750");
    EXPECT_EQ(fields.endTow, "86400");
    EXPECT_TRUE(fields.startTime);
    EXPECT_FALSE(fields.markerPosition);
}

}  // namespace
