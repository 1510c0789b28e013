#include <gtest/gtest.h>

#include <string>

#include "logtools/rinex/RinexDialogForm.h"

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
    return f;
}

struct RangeCase {
    std::string RinexFormFields::*field;
    std::string text;
    bool accepted;
    std::string rewritten;  // the canonical text when accepted
    std::string message;    // the refusal when not
};

class RinexDialogFormRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RinexDialogFormRangeTest, ChecksTheRangeAndRewritesAcceptedValues) {
    const RangeCase& c = GetParam();
    RinexFormFields f = PositionForm();
    f.startTime = f.endTime = true;
    f.startWeek = f.endWeek = "2000";
    f.startTow = f.endTow = "0";
    f.*c.field = c.text;
    RinexFormMessages messages;
    EXPECT_EQ(RinexDialogForm::Validate(f, messages), c.accepted) << c.text;
    if (c.accepted) {
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(f.*c.field, c.rewritten);
    } else {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(messages[0].caption, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RinexDialogFormRangeTest,
    ::testing::Values(
        RangeCase{&RinexFormFields::latitudeDegrees, "90", true, "90", ""},
        RangeCase{&RinexFormFields::latitudeDegrees, "-90", true, "-90", ""},
        RangeCase{&RinexFormFields::latitudeDegrees, "-0", true, "-0", ""},
        RangeCase{&RinexFormFields::latitudeDegrees, "91", false, "",
                  "Please specify the latitude degrees value as a number from -90 to 90"},
        RangeCase{&RinexFormFields::latitudeDegrees, "-91", false, "",
                  "Please specify the latitude degrees value as a number from -90 to 90"},
        RangeCase{&RinexFormFields::longitudeDegrees, "-180", true, "-180", ""},
        RangeCase{&RinexFormFields::longitudeDegrees, "181", false, "",
                  "Please specify the longitude degrees value as a number from -180 to 180"},
        RangeCase{&RinexFormFields::latitudeMinutes, "7", true, " 7", ""},
        RangeCase{&RinexFormFields::latitudeMinutes, "60", false, "",
                  "Please specify the latitude minutes value as a number from 0 to 59"},
        RangeCase{&RinexFormFields::latitudeSeconds, "59.999999", true, "59.999999", ""},
        RangeCase{&RinexFormFields::latitudeSeconds, "60", false, "",
                  "Please specify the latitude seconds value as a number from 0.000000 to 59.999999"},
        RangeCase{&RinexFormFields::latitudeSeconds, "", true, "0.000000", ""},
        RangeCase{&RinexFormFields::height, "12.5", true, " 12.5000", ""},
        RangeCase{&RinexFormFields::height, "100000", false, "",
                  "Please specify the height meters value as a number from -99999.99999 to 99999.99999"},
        RangeCase{&RinexFormFields::startWeek, "2200", true, "2200", ""},
        RangeCase{&RinexFormFields::endWeek, "2300", true, "2300", ""},
        RangeCase{&RinexFormFields::startWeek, "10000", false, "",
                  "Please specify the starting week as a number from 0 to 9999"},
        RangeCase{&RinexFormFields::startTow, "0345600", true, "345600", ""},
        RangeCase{&RinexFormFields::endTow, "604801", false, "",
                  "Please specify the ending Time Of Week as a number from 0 to 604800"},
        RangeCase{&RinexFormFields::antennaHeight, "999.999", true, "999.999", ""},
        RangeCase{&RinexFormFields::antennaHeight, "1.5", true, " 1.500", ""},
        RangeCase{&RinexFormFields::antennaHeight, "", true, "", ""},
        RangeCase{&RinexFormFields::antennaHeight, "1000", false, "",
                  "Please specify the Antenna Height as a number from 0.000 to 999.999"}));

TEST(RinexDialogForm, GoesOnThroughEveryFieldAfterARefusal) {
    RinexFormFields f = PositionForm();
    f.latitudeDegrees = "91";
    f.longitudeDegrees = "181";
    f.antennaHeight = "1.5";
    RinexFormMessages messages;
    EXPECT_FALSE(RinexDialogForm::Validate(f, messages));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].text.find("latitude degrees"), std::string::npos);
    EXPECT_NE(messages[1].text.find("longitude degrees"), std::string::npos);
    EXPECT_EQ(f.antennaHeight, " 1.500");  // the fields after the refusals are still rewritten
}

TEST(RinexDialogForm, EmptiesTheBoxesOfUntickedOptions) {
    RinexFormFields f = PositionForm();
    f.markerPosition = false;
    f.startWeek = "2000";
    f.endTow = "5";
    RinexFormMessages messages;
    EXPECT_TRUE(RinexDialogForm::Validate(f, messages));
    for (const std::string& text :
         {f.latitudeDegrees, f.latitudeMinutes, f.latitudeSeconds, f.longitudeDegrees, f.longitudeMinutes,
          f.longitudeSeconds, f.height, f.startWeek, f.endTow})
        EXPECT_EQ(text, "");
}

TEST(RinexDialogForm, FillsThePackedPositionAndKeepsTheSignOfMinusZeroDegrees) {
    RinexFormFields f = PositionForm();
    f.latitudeDegrees = "-0";
    f.latitudeMinutes = "30";
    f.longitudeDegrees = "-0";
    RinexJobParams job;
    RinexFormMessages messages;
    ASSERT_TRUE(RinexDialogForm::FillJob(f, job, messages));
    EXPECT_TRUE(job.markerPositionSet);
    EXPECT_DOUBLE_EQ(job.markerLatitude, -(30 * 100 + 34.5));
    EXPECT_DOUBLE_EQ(job.markerLongitude, -(5 * 100 + 6.0));
    EXPECT_DOUBLE_EQ(job.markerHeight, 10.25);

    f.latitudeDegrees = "37";
    ASSERT_TRUE(RinexDialogForm::FillJob(f, job, messages));
    EXPECT_DOUBLE_EQ(job.markerLatitude, 373034.5);
}

TEST(RinexDialogForm, FillsFullWeeksAndTheTimeOfWeek) {
    RinexFormFields f = PositionForm();
    f.startTime = true;
    f.startWeek = "2200";
    f.startTow = "345600";
    RinexJobParams job;
    RinexFormMessages messages;
    ASSERT_TRUE(RinexDialogForm::FillJob(f, job, messages));
    EXPECT_TRUE(job.startSet);
    EXPECT_DOUBLE_EQ(job.start, 2200.3456);
    EXPECT_FALSE(job.endSet);
}

TEST(RinexDialogForm, RefusesLongMarkerNamesAndAntennaHeightTexts) {
    RinexFormFields f = PositionForm();
    RinexJobParams job;
    RinexFormMessages messages;
    f.markerName = std::string(60, 'M');
    EXPECT_TRUE(RinexDialogForm::FillJob(f, job, messages));
    EXPECT_EQ(job.markerName, f.markerName);

    f.markerName = std::string(61, 'M');
    EXPECT_FALSE(RinexDialogForm::FillJob(f, job, messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "Marker name length is 61, but it must be no greater than 60, Please enter a new value");

    // 100 passes the range check, but its canonical text is one character too long.
    f.markerName = "QZT";
    f.antennaHeight = "100";
    messages.clear();
    ASSERT_TRUE(RinexDialogForm::Validate(f, messages));
    EXPECT_FALSE(RinexDialogForm::FillJob(f, job, messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "Antenna Height is 7, but it must be no greater than 6, Please enter a new value");
}

}  // namespace
