#include <gtest/gtest.h>

#include <string>

#include "logtools/rinex/RinexResultText.h"
#include "logtools/rinex/RinexTypes.h"

namespace {

TEST(RinexResultText, GivesTheMessageOfEachResult) {
    const std::pair<int, const char*> cases[] = {
        {RINEX_RESULT_COMPLETED, "Rinex output completed."},
        {RINEX_RESULT_FILE_DONE, ""},
        {RINEX_RESULT_FORM_INVALID, "Could not validate form."},
        {RINEX_RESULT_SCREEN_VALUES, "Could not get screen values."},
        {RINEX_RESULT_CANCELLED, "Rinex output canceled by user."},
        {RINEX_RESULT_NO_HEADER, "Could not parse the header."},
        {RINEX_RESULT_NO_OBSERVATIONS, "No observations available."},
        {RINEX_RESULT_OBS_FILE_ERROR, "Unable to Open Observations Output File."},
        {RINEX_RESULT_NAV_FILE_ERROR, "Unable to Open Ephemeris File."},
        {RINEX_RESULT_GLONASS_FILE_ERROR, "Unable to Open Glonass Output File."},
        {RINEX_RESULT_NO_LEAP_SECONDS, "No Leap Second Found in Input File."},
        {RINEX_RESULT_FAILED, "Rinex output failed."},
        {0, ""},
        {13, ""},
        {-1, ""},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(std::string(RinexResultText(code)), text) << code;
}

}  // namespace
