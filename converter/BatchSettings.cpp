#include "converter/BatchSettings.h"

#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "converter/BatchPaths.h"
#include "converter/TextFileLines.h"
#include "logtools/rinex/RinexFormNumbers.h"
#include "logtools/rinex/RinexHeaderFields.h"
#include "logtools/rinex/RinexTypes.h"
#include "message/TextHelpers.h"

namespace {

constexpr size_t kMaxAntennaType = 20;

using Kind = BatchSettingKind;
using Id = BatchSettingId;

constexpr std::array<BatchSettingKey, 27> kKeys = {{
    {"ANTENNAHEIGHT=", Kind::kReal, Id::kAntennaHeight},
    {"DEFINEDANTENNATYPE=", Kind::kText, Id::kDefinedAntennaType},
    {"HEIGHT=", Kind::kReal, Id::kHeight},
    {"INPUTFILETITLE=", Kind::kText, Id::kInputFileTitle},
    {"LATITUDEDEGREES=", Kind::kInteger, Id::kLatitudeDegrees},
    {"LATITUDEMINUTES=", Kind::kInteger, Id::kLatitudeMinutes},
    {"LATITUDESECONDS=", Kind::kReal, Id::kLatitudeSeconds},
    {"LONGITUDEDEGREES=", Kind::kInteger, Id::kLongitudeDegrees},
    {"LONGITUDEMINUTES=", Kind::kInteger, Id::kLongitudeMinutes},
    {"LONGITUDESECONDS=", Kind::kReal, Id::kLongitudeSeconds},
    {"MARKERNAME=", Kind::kText, Id::kMarkerName},
    {"OUITPUTDIR=", Kind::kText, Id::kOutputDir},
    {"OUTPUTDOPPLER=", Kind::kFlag, Id::kOutputDoppler},
    {"OUTPUTV211=", Kind::kFlag, Id::kOutputV211},
    {"OUTPUTWITHEPHEMERIS=", Kind::kFlag, Id::kOutputWithEphemeris},
    {"PROCESSINTERVAL=", Kind::kInteger, Id::kProcessInterval},
    {"RECEIVERTIMEFRAME=", Kind::kFlag, Id::kReceiverTimeFrame},
    {"STARTTIMEWEEK=", Kind::kInteger, Id::kStartTimeWeek},
    {"STARTTIMETOW=", Kind::kInteger, Id::kStartTimeTow},
    {"STOPTIMEWEEK=", Kind::kReal, Id::kStopTimeWeek},
    {"STOPTIMETOW=", Kind::kInteger, Id::kStopTimeTow},
    {"USEDFINEDANTENNATYPE=", Kind::kFlag, Id::kUseDefinedAntennaType},
    {"USEINPUTFILEASMARKERNAME=", Kind::kFlag, Id::kUseInputFileAsMarkerName},
    {"USEMARKERPOSITION=", Kind::kFlag, Id::kUseMarkerPosition},
    {"USEPROCESSINTERVAL=", Kind::kFlag, Id::kUseProcessInterval},
    {"USESTARTTIME=", Kind::kFlag, Id::kUseStartTime},
    {"USESTOPTIME=", Kind::kFlag, Id::kUseStopTime},
}};

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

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
    const std::string trimmed = Trim(line);
    for (const BatchSettingKey& key : kKeys) {
        if (BeginsWithKey(trimmed, key.key)) {
            Apply(key, trimmed.substr(std::char_traits<char>::length(key.key)));
            return;
        }
    }
}

void BatchSettings::Apply(const BatchSettingKey& key, const std::string& value) {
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
                Refuse(key, value);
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

void BatchSettings::ApplyHeight(const BatchSettingKey& key, const std::string& value, double& field) {
    // Read as atof reads it, but a value that is no number, or farther out than any position the
    // header takes, is refused rather than zeroed.
    const double metres = StringToDouble(value);
    if (!FitsRinexMetres(metres) || std::fabs(metres) > kMaxApproxPositionRadius) {
        Refuse(key, value);
        return;
    }
    field = metres;
}

void BatchSettings::Refuse(const BatchSettingKey& key, const std::string& value) {
    refusals_.push_back(
        FormatString("Setting %s%s refused: a RINEX header cannot hold the value.", key.key, value.c_str()));
}

void BatchSettings::Finish() {
    job_.markerLatitude =
        PackDms(latitude_.negative, latitude_.degrees, latitude_.minutes, latitude_.seconds);
    job_.markerLongitude =
        PackDms(longitude_.negative, longitude_.degrees, longitude_.minutes, longitude_.seconds);
    if (startGiven_) job_.start = RinexJobTime(startWeek_, startTow_);
    if (stopGiven_) job_.end = RinexJobTime(stopWeek_, stopTow_);
}

std::string BatchSettings::ExtractSettingValue(const std::string& line, const std::string& key) {
    const std::string trimmed = Trim(line);
    return BeginsWithKey(trimmed, key) ? trimmed.substr(key.size()) : std::string();
}

bool BatchSettings::ParseSettingBool(const std::string& line, const std::string& key) {
    return IsFlagTrue(ExtractSettingValue(line, key));
}

bool BatchSettings::IsFlagTrue(const std::string& value) {
    const std::string upper = UpperCase(Trim(value));
    return upper == "T" || upper == "TR" || upper == "TRU" || upper == "TRUE" ||
           upper == "XDAZEHSJ_DZJAS_JIJAA" || upper == "1";
}

double BatchSettings::PackDms(bool negative, int degrees, int minutes, double seconds) {
    return PackDmsAngle(negative, degrees, minutes, seconds);
}
