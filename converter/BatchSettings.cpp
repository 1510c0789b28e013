#include "converter/BatchSettings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "logtools/rinex/obsforge/BatchPaths.h"
#include "converter/ObsforgeDialogForm.h"
#include "converter/TextFileLines.h"
#include "logtools/rinex/RinexFormNumbers.h"
#include "logtools/rinex/RinexHeaderFields.h"
#include "logtools/rinex/RinexTypes.h"
#include "message/TextHelpers.h"

namespace {

constexpr size_t kMaxAntennaType = 20;
constexpr size_t kCountryLength = 3;

using Kind = BatchSettingKind;
using Id = BatchSettingId;
using Form = ObsforgeDialogForm;

// The strict ranges are those of the dialog's boxes.
constexpr std::array<BatchSettingKey, 33> kKeys = {{
    {"ANTENNAHEIGHT=", Kind::kReal, Id::kAntennaHeight, 0.0, Form::kMaxAntennaHeight},
    {"COUNTRY=", Kind::kText, Id::kCountry},
    {"DEFINEDANTENNATYPE=", Kind::kText, Id::kDefinedAntennaType, 0, 0, kMaxAntennaType},
    {"GZIP=", Kind::kFlag, Id::kGzip},
    {"HATANAKA=", Kind::kFlag, Id::kHatanaka},
    {"HEIGHT=", Kind::kReal, Id::kHeight, Form::kMinHeight, Form::kMaxHeight},
    {"INPUTFILETITLE=", Kind::kText, Id::kInputFileTitle},
    {"LATITUDEDEGREES=", Kind::kInteger, Id::kLatitudeDegrees, -90, 90},
    {"LATITUDEMINUTES=", Kind::kInteger, Id::kLatitudeMinutes, 0, 60},
    {"LATITUDESECONDS=", Kind::kReal, Id::kLatitudeSeconds, 0, 60},
    {"LONGITUDEDEGREES=", Kind::kInteger, Id::kLongitudeDegrees, -180, 180},
    {"LONGITUDEMINUTES=", Kind::kInteger, Id::kLongitudeMinutes, 0, 60},
    {"LONGITUDESECONDS=", Kind::kReal, Id::kLongitudeSeconds, 0, 60},
    {"MARKERNAME=", Kind::kText, Id::kMarkerName, 0, 0, kRinexMarkerNameLength},
    {"OUITPUTDIR=", Kind::kText, Id::kOutputDir},
    {"OUTPUTDIR=", Kind::kText, Id::kOutputDir},
    {"OUTPUTDOPPLER=", Kind::kFlag, Id::kOutputDoppler},
    {"OUTPUTV211=", Kind::kFlag, Id::kOutputV211},
    {"OUTPUTWITHEPHEMERIS=", Kind::kFlag, Id::kOutputWithEphemeris},
    {"PROCESSINTERVAL=", Kind::kInteger, Id::kProcessInterval, 0, INT32_MAX},
    {"RECEIVERTIMEFRAME=", Kind::kFlag, Id::kReceiverTimeFrame},
    {"RINEXVERSION=", Kind::kText, Id::kRinexVersion},
    {"STARTTIMEWEEK=", Kind::kInteger, Id::kStartTimeWeek, 0, Form::kMaxWeek},
    {"STARTTIMETOW=", Kind::kInteger, Id::kStartTimeTow, 0, Form::kMaxTow},
    {"STOPTIMEWEEK=", Kind::kReal, Id::kStopTimeWeek, 0, Form::kMaxWeek},
    {"STOPTIMETOW=", Kind::kInteger, Id::kStopTimeTow, 0, Form::kMaxTow},
    {"USEDEFINEDANTENNATYPE=", Kind::kFlag, Id::kUseDefinedAntennaType},
    {"USEDFINEDANTENNATYPE=", Kind::kFlag, Id::kUseDefinedAntennaType},
    {"USEINPUTFILEASMARKERNAME=", Kind::kFlag, Id::kUseInputFileAsMarkerName},
    {"USEMARKERPOSITION=", Kind::kFlag, Id::kUseMarkerPosition},
    {"USEPROCESSINTERVAL=", Kind::kFlag, Id::kUseProcessInterval},
    {"USESTARTTIME=", Kind::kFlag, Id::kUseStartTime},
    {"USESTOPTIME=", Kind::kFlag, Id::kUseStopTime},
}};

bool BeginsWithKey(const std::string& text, const std::string& key) {
    if (text.size() < key.size()) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) !=
            std::toupper(static_cast<unsigned char>(key[i]))) {
            return false;
        }
    }
    return true;
}

std::string UpperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A range limit as a user writes it: "999.999", "-90", "60".
std::string LimitText(double limit) {
    std::string text = FormatString("%.3f", limit);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

bool IsLetters(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

}  // namespace

std::span<const BatchSettingKey> BatchSettingKeys() { return kKeys; }

bool BatchSettings::ReadFile(const std::string& path) {
    std::vector<std::string> lines;
    if (!ReadTextFileLines(path, lines)) return false;
    for (const std::string& line : lines) ApplyLine(line);
    Finish();
    return true;
}

void BatchSettings::ApplyLine(const std::string& line) {
    const std::string trimmed = TrimWhiteSpace(line);
    for (const BatchSettingKey& key : kKeys) {
        if (BeginsWithKey(trimmed, key.key)) {
            Apply(key, trimmed.substr(std::char_traits<char>::length(key.key)));
            return;
        }
    }
    if (strict_ && !trimmed.empty() && trimmed[0] != '#')
        refusals_.push_back("Setting line \"" + trimmed + "\" refused: it names no key.");
}

void BatchSettings::Apply(const BatchSettingKey& key, const std::string& value) {
    if (strict_ && !PassesStrictReading(key, value)) return;
    const bool flag = key.kind == Kind::kFlag && IsFlagTrue(value);
    switch (key.id) {
        case Id::kAntennaHeight:
            ApplyHeight(key, value, job_.antennaHeight);
            break;
        case Id::kDefinedAntennaType:
            if (value.size() <= kMaxAntennaType) job_.antennaType = UpperCase(value);
            break;
        case Id::kHeight:
            ApplyHeight(key, value, job_.markerHeight);
            break;
        case Id::kInputFileTitle:
            job_.inputTitle = value;
            break;
        case Id::kLatitudeDegrees:
            latitude_.degrees = ReadFormInt(value);
            latitude_.negative = IsNegativeNumberText(value);
            break;
        case Id::kLatitudeMinutes:
            latitude_.minutes = ReadFormInt(value);
            break;
        case Id::kLatitudeSeconds:
            latitude_.seconds = ReadFormReal(value);
            break;
        case Id::kLongitudeDegrees:
            longitude_.degrees = ReadFormInt(value);
            longitude_.negative = IsNegativeNumberText(value);
            break;
        case Id::kLongitudeMinutes:
            longitude_.minutes = ReadFormInt(value);
            break;
        case Id::kLongitudeSeconds:
            longitude_.seconds = ReadFormReal(value);
            break;
        case Id::kMarkerName:
            if (value.size() <= kRinexMarkerNameLength) job_.markerName = UpperCase(value);
            break;
        case Id::kOutputDir:
            // An empty value would put the output at the root of the file system.
            if (!value.empty()) job_.outputDirectory = WithTrailingSeparator(value);
            break;
        case Id::kCountry:
            ApplyCountry(key, value);
            break;
        case Id::kGzip:
            job_.style.gzip = flag;
            break;
        case Id::kHatanaka:
            job_.style.hatanaka = flag;
            break;
        case Id::kRinexVersion:
            if (const std::optional<RinexVersionChoice> version = ParseRinexVersionChoice(value)) {
                version_ = version;
            } else {
                Refuse(key, value, "the version is 2.10, 2.11 or 3.05");
            }
            break;
        case Id::kOutputDoppler:
            job_.doppler = flag;
            break;
        case Id::kOutputV211:
            job_.rinex211 = flag;
            break;
        case Id::kOutputWithEphemeris:
            job_.ephemerisOnly = flag;
            break;
        case Id::kProcessInterval: {
            const int seconds = ReadFormInt(value);
            if (!FitsRinexInterval(seconds)) {
                Refuse(key, value, "a RINEX header cannot hold the value");
                break;
            }
            job_.interval = seconds > 0 ? static_cast<uint32_t>(seconds) : 0;
            break;
        }
        case Id::kReceiverTimeFrame:
            job_.receiverTimeFrame = flag;
            break;
        case Id::kStartTimeWeek:
            startWeek_ = ReadFormInt(value);
            startGiven_ = true;
            break;
        case Id::kStartTimeTow:
            startTow_ = ReadFormInt(value);
            startGiven_ = true;
            break;
        case Id::kStopTimeWeek:
            stopWeek_ = ReadFormReal(value);
            stopGiven_ = true;
            break;
        case Id::kStopTimeTow:
            stopTow_ = ReadFormInt(value);
            stopGiven_ = true;
            break;
        case Id::kUseDefinedAntennaType:
            job_.useDefaultAntenna = flag;
            break;
        case Id::kUseInputFileAsMarkerName:
            useInputFileAsMarkerName_ = flag;
            break;
        case Id::kUseMarkerPosition:
            job_.markerPositionSet = flag;
            break;
        case Id::kUseProcessInterval:
            job_.intervalSet = flag;
            break;
        case Id::kUseStartTime:
            job_.startSet = flag;
            break;
        case Id::kUseStopTime:
            job_.endSet = flag;
            break;
    }
}

bool BatchSettings::PassesStrictReading(const BatchSettingKey& key, const std::string& value) {
    const std::string trimmed = TrimWhiteSpace(value);
    switch (key.kind) {
        case Kind::kReal:
        case Kind::kInteger: {
            const bool isNumber = key.kind == Kind::kReal ? WholeTextToDouble(trimmed).has_value()
                                                          : WholeTextToInt(trimmed).has_value();
            if (!isNumber) {
                Refuse(key, value, key.kind == Kind::kReal ? "not a number" : "not a whole number");
                return false;
            }
            const double number = StringToDouble(trimmed);
            if (number < key.low || number > key.high) {
                Refuse(key, value, "not between " + LimitText(key.low) + " and " + LimitText(key.high));
                return false;
            }
            return true;
        }
        case Kind::kFlag:
            if (IsFlagTrue(value) || IsFlagFalse(value)) return true;
            Refuse(key, value, "a flag is T or F");
            return false;
        case Kind::kText:
            if (key.longest == 0 || value.size() <= key.longest) return true;
            Refuse(key, value, FormatString("longer than %zu characters", key.longest));
            return false;
    }
    return true;
}

void BatchSettings::ApplyCountry(const BatchSettingKey& key, const std::string& value) {
    const std::string code = TrimWhiteSpace(value);
    if (code.size() != kCountryLength || !IsLetters(code)) {
        Refuse(key, value, "a country code is three letters A-Z");
        return;
    }
    job_.style.country = UpperCase(code);
}

void BatchSettings::ApplyHeight(const BatchSettingKey& key, const std::string& value, double& field) {
    // Read as atof reads it, but a value that is no number, or farther out than any position the
    // header takes, is refused rather than zeroed.
    const double metres = StringToDouble(value);
    if (!FitsRinexMetres(metres) || std::fabs(metres) > kMaxApproxPositionRadius) {
        Refuse(key, value, "a RINEX header cannot hold the value");
        return;
    }
    field = metres;
}

void BatchSettings::Refuse(const BatchSettingKey& key, const std::string& value, const std::string& why) {
    refusals_.push_back(FormatString("Setting %s%s refused: %s.", key.key, value.c_str(), why.c_str()));
}

void BatchSettings::Finish() {
    job_.markerLatitude =
        PackDms(latitude_.negative, latitude_.degrees, latitude_.minutes, latitude_.seconds);
    job_.markerLongitude =
        PackDms(longitude_.negative, longitude_.degrees, longitude_.minutes, longitude_.seconds);
    if (startGiven_) job_.start = RinexJobTime(startWeek_, startTow_);
    if (stopGiven_) job_.end = RinexJobTime(stopWeek_, stopTow_);
    if (version_) ApplyRinexVersionChoice(*version_, job_);
}

std::string BatchSettings::ExtractSettingValue(const std::string& line, const std::string& key) {
    const std::string trimmed = TrimWhiteSpace(line);
    return BeginsWithKey(trimmed, key) ? trimmed.substr(key.size()) : std::string();
}

bool BatchSettings::ParseSettingBool(const std::string& line, const std::string& key) {
    return IsFlagTrue(ExtractSettingValue(line, key));
}

bool BatchSettings::IsFlagTrue(const std::string& value) {
    const std::string upper = UpperCase(TrimWhiteSpace(value));
    return upper == "T" || upper == "TR" || upper == "TRU" || upper == "TRUE" ||
           upper == "XDAZEHSJ_DZJAS_JIJAA" || upper == "1";
}

bool BatchSettings::IsFlagFalse(const std::string& value) {
    const std::string upper = UpperCase(TrimWhiteSpace(value));
    return upper == "F" || upper == "FA" || upper == "FAL" || upper == "FALS" || upper == "FALSE" ||
           upper == "0";
}

double BatchSettings::PackDms(bool negative, int degrees, int minutes, double seconds) {
    return PackDmsAngle(negative, degrees, minutes, seconds);
}
