#pragma once
// The IGS long file names of RINEX 3 files,
// SSSSMRCCC_R_YYYYDDDHHMM_PPP_FFF_MO.rnx for observations and SSSSMRCCC_R_YYYYDDDHHMM_PPP_MN.rnx
// for navigation, and their fields.

#include <string>

#include "logtools/rinex/RinexTypes.h"

// The four-character site: from the marker name, else from the log's name; upper case, any
// character but a letter or digit as '_', padded with '_'.
std::string RinexLongNameSite(const std::string& markerName, const std::string& logName);
// Three characters of the country code in upper case; "XXX" when it has none.
std::string RinexLongNameCountry(const std::string& country);
// The nominal span the data cover (last observation - first + one interval), as IGS periods:
// "15M", "01H", "01D", "01Y"; "00U" when there is no span.
std::string RinexPeriodField(double spanSeconds);
// The data interval as IGS frequencies: "05Z" (5 Hz), "01S", "30S", "05M", "01H", "01D", "01C"
// (100 Hz); "00U" when unknown.
std::string RinexFrequencyField(double intervalSeconds);

struct RinexLongNameParts {
    std::string site;     // 4 characters
    std::string country;  // 3 characters
    RinexCalendar start;  // the first observation
    std::string period;
    std::string frequency;  // empty for navigation files
    std::string content;    // "MO" or "MN"
    std::string extension;  // "rnx" or "crx"
};

std::string MakeRinexLongName(const RinexLongNameParts& parts);
