#include "logtools/rinex/RinexResultText.h"

#include "logtools/rinex/RinexTypes.h"

const char* RinexResultText(int code) {
    switch (code) {
        case RINEX_RESULT_COMPLETED:
            return "Rinex output completed.";
        case RINEX_RESULT_FORM_INVALID:
            return "Could not validate form.";
        case RINEX_RESULT_SCREEN_VALUES:
            return "Could not get screen values.";
        case RINEX_RESULT_CANCELLED:
            return "Rinex output canceled by user.";
        case RINEX_RESULT_NO_HEADER:
            return "Could not parse the header.";
        case RINEX_RESULT_NO_OBSERVATIONS:
            return "No observations available.";
        case RINEX_RESULT_OBS_FILE_ERROR:
            return "Unable to Open Observations Output File.";
        case RINEX_RESULT_NAV_FILE_ERROR:
            return "Unable to Open Ephemeris File.";
        case RINEX_RESULT_GLONASS_FILE_ERROR:
            return "Unable to Open Glonass Output File.";
        case RINEX_RESULT_NO_LEAP_SECONDS:
            return "No Leap Second Found in Input File.";
        case RINEX_RESULT_FAILED:
            return "Rinex output failed.";
        default:
            return "";
    }
}
