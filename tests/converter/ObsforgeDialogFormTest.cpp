#include <gtest/gtest.h>

#include <string>

#include "converter/ObsforgeDialogForm.h"

namespace {

RinexFormFields PositionForm() {
    RinexFormFields f;
    f.markerName = "QZT";
    f.antennaHeight = "0.750";
    f.markerPosition = true;
    f.latitudeDegrees = "37";
    f.latitudeMinutes = "12";
    f.latitudeSeconds = "34.5";
    f.longitudeDegrees = "-122";
    f.longitudeMinutes = "5";
    f.longitudeSeconds = "6";
    f.height = "10.25";
    f.startTime = f.endTime = true;
    f.startWeek = f.endWeek = "2000";
    f.startTow = f.endTow = "0";
    return f;
}

struct RangeCase {
    std::string RinexFormFields::*field;
    std::string text;
    bool accepted;
    std::string after;    // canonical text when accepted, empty when refused
    std::string message;  // the refusal
    std::string caption;
};

class ObsforgeDialogFormRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ObsforgeDialogFormRangeTest, ChecksRewritesOrEmptiesTheField) {
    const RangeCase& c = GetParam();
    RinexFormFields f = PositionForm();
    f.*c.field = c.text;
    RinexFormMessages messages;
    EXPECT_EQ(ObsforgeDialogForm::Validate(f, messages), c.accepted) << c.text;
    EXPECT_EQ(f.*c.field, c.after);
    if (c.accepted) {
        EXPECT_TRUE(messages.empty());
    } else {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(messages[0].caption, c.caption);
    }
}

constexpr char kPosition[] = "Marker Position";

INSTANTIATE_TEST_SUITE_P(
    Fields, ObsforgeDialogFormRangeTest,
    ::testing::Values(
        RangeCase{&RinexFormFields::latitudeDegrees, "90", true, "90", "", ""},
        RangeCase{&RinexFormFields::latitudeDegrees, "-90", true, "-90", "", ""},
        RangeCase{&RinexFormFields::latitudeDegrees, "-0", true, "-0", "", ""},
        RangeCase{&RinexFormFields::latitudeDegrees, "91", false, "",
                  "Please enter a marker position latitude degrees value between -90 and +90.", kPosition},
        RangeCase{&RinexFormFields::latitudeDegrees, "-91", false, "",
                  "Please enter a marker position latitude degrees value between -90 and +90.", kPosition},
        RangeCase{&RinexFormFields::longitudeDegrees, "-180", true, "-180", "", ""},
        RangeCase{&RinexFormFields::longitudeDegrees, "181", false, "",
                  "Please enter a marker position longitude degrees value between -180 and +180.", kPosition},
        RangeCase{&RinexFormFields::longitudeMinutes, "61", false, "",
                  "Please enter a marker position longitude minautes value between 0 and 60.", kPosition},
        RangeCase{&RinexFormFields::latitudeSeconds, "60", true, "60.000000", "", ""},
        RangeCase{&RinexFormFields::height, "-10000", false, "",
                  "Please enter a marker position height value between -9999.999 and +99999.999.", kPosition},
        RangeCase{&RinexFormFields::startWeek, "2200", true, "2200", "", ""},
        RangeCase{&RinexFormFields::endWeek, "2300", true, "2300", "", ""},
        RangeCase{&RinexFormFields::startWeek, "10000", false, "",
                  "Please enter a start time week value between 0 and 9999.", "Start Time"},
        RangeCase{&RinexFormFields::startTow, "0345600", true, "345600", "", ""},
        RangeCase{&RinexFormFields::endTow, "604801", false, "",
                  "Please enter an end time TOW value between 0 and 604800.", "End Time"},
        RangeCase{&RinexFormFields::antennaHeight, "999.999", true, "999.999", "", ""},
        RangeCase{&RinexFormFields::antennaHeight, "1000", false, "",
                  "Please enter an antenna height value between 0 and 999.999.", "Antenna Height"},
        RangeCase{&RinexFormFields::antennaHeight, "1.5", true, " 1.500", "", ""},
        RangeCase{&RinexFormFields::antennaHeight, "", true, "", "", ""}));

TEST(ObsforgeDialogForm, ReadsTheTimeOfWeekOnceAtTheWidthItWasCheckedAt) {
    RinexFormFields f = PositionForm();
    f.startWeek = "2200";
    f.startTow = "0345600";
    RinexFormMessages messages;
    ASSERT_TRUE(ObsforgeDialogForm::Validate(f, messages));
    RinexJobParams job;
    ASSERT_TRUE(ObsforgeDialogForm::FillJob(f, false, "day1.dat", job, messages));
    EXPECT_DOUBLE_EQ(job.start, 2200.3456);
    // Also without the rewrite in between: the job reads what the check read.
    f.startTow = "0345600";
    ASSERT_TRUE(ObsforgeDialogForm::FillJob(f, false, "day1.dat", job, messages));
    EXPECT_DOUBLE_EQ(job.start, 2200.3456);
}

TEST(ObsforgeDialogForm, KeepsTheSouthAndWestSignOfMinusZeroDegrees) {
    RinexFormFields f = PositionForm();
    f.latitudeDegrees = "-0";
    f.longitudeDegrees = "-0";
    RinexJobParams job;
    RinexFormMessages messages;
    ASSERT_TRUE(ObsforgeDialogForm::FillJob(f, false, "x.dat", job, messages));
    EXPECT_DOUBLE_EQ(job.markerLatitude, -1234.5);
    EXPECT_DOUBLE_EQ(job.markerLongitude, -506.0);
}

TEST(ObsforgeDialogForm, MarkerNameOfSixtyCharactersOrTheInputTitle) {
    RinexFormFields f = PositionForm();
    RinexJobParams job;
    RinexFormMessages messages;
    f.markerName = std::string(60, 'M');
    ASSERT_TRUE(ObsforgeDialogForm::FillJob(f, false, "abcd.dat", job, messages));
    EXPECT_EQ(job.markerName, f.markerName);
    ASSERT_TRUE(ObsforgeDialogForm::FillJob(f, true, "abcd.dat", job, messages));
    EXPECT_EQ(job.markerName, "abcd.dat");
    ASSERT_TRUE(ObsforgeDialogForm::FillJob(f, true, std::string(61, 't') + ".dat", job, messages));
    EXPECT_EQ(job.markerName, f.markerName);

    f.markerName = std::string(61, 'M');
    EXPECT_FALSE(ObsforgeDialogForm::FillJob(f, false, "abcd.dat", job, messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Marker name length cannot be greater than 60.");
}

}  // namespace
