#pragma once
// The settings file of batch mode: KEY=value lines that set the fields of the one job record of a
// batch. Keys are matched without regard to case; text values are taken in upper case, paths as
// written. A number that no RINEX header field can hold, a version or a country code that is none
// is refused: its field keeps its value and the refusal is kept as a message naming the key. Read
// strictly (the shell's form), every other mistake is refused too: a line that names no key, a
// number that is not one or is out of range, a flag that is neither true nor false, a text too long.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "logtools/rinex/RinexTypes.h"
#include "logtools/rinex/RinexVersionChoice.h"

enum class BatchSettingKind { kReal, kInteger, kFlag, kText };

enum class BatchSettingId {
    kAntennaHeight,
    kDefinedAntennaType,
    kHeight,
    kInputFileTitle,
    kLatitudeDegrees,
    kLatitudeMinutes,
    kLatitudeSeconds,
    kLongitudeDegrees,
    kLongitudeMinutes,
    kLongitudeSeconds,
    kMarkerName,
    kOutputDir,
    kCountry,
    kGzip,
    kHatanaka,
    kRinexVersion,
    kOutputDoppler,
    kOutputV211,
    kOutputWithEphemeris,
    kProcessInterval,
    kReceiverTimeFrame,
    kStartTimeWeek,
    kStartTimeTow,
    kStopTimeWeek,
    kStopTimeTow,
    kUseDefinedAntennaType,
    kUseInputFileAsMarkerName,
    kUseMarkerPosition,
    kUseProcessInterval,
    kUseStartTime,
    kUseStopTime,
};

struct BatchSettingKey {
    const char* key;  // upper case, with its '='; none is the beginning of another
    BatchSettingKind kind;
    BatchSettingId id;
    // Read strictly: numbers within [low, high]; texts at most longest characters (0: any length).
    double low = 0.0;
    double high = 0.0;
    size_t longest = 0;
};

// All keys of the settings file.
std::span<const BatchSettingKey> BatchSettingKeys();

enum class BatchSettingsReading { kLenient, kStrict };

class BatchSettings {
  public:
    // Lines are applied to job; a key that is not given leaves its field as it is.
    explicit BatchSettings(RinexJobParams& job, BatchSettingsReading reading = BatchSettingsReading::kLenient)
        : job_(job), strict_(reading == BatchSettingsReading::kStrict) {}

    // Applies every line of the file, then Finish. False, with the job unchanged, when the file
    // cannot be read.
    bool ReadFile(const std::string& path);
    // One line, trimmed of white space at both ends; ignored unless it begins with a key (read
    // strictly, only an empty line or a '#' comment is).
    void ApplyLine(const std::string& line);
    // After the last line: the six position values (0 when not given) become the job's packed
    // latitude and longitude; a start (stop) time is set when its week or time of week was given;
    // a RINEXVERSION= given wins over OUTPUTV211=.
    void Finish();

    bool UseInputFileAsMarkerName() const { return useInputFileAsMarkerName_; }
    // One message per refused line, in file order.
    const std::vector<std::string>& Refusals() const { return refusals_; }

    // The rest of the trimmed line after the key when the line begins with it (any case), else "".
    static std::string ExtractSettingValue(const std::string& line, const std::string& key);
    // ExtractSettingValue, then IsFlagTrue.
    static bool ParseSettingBool(const std::string& line, const std::string& key);
    // True for "T", "TR", "TRU", "TRUE", "XDAZEHSJ_DZJAS_JIJAA" and "1" in any case and with
    // white space around; false for anything else.
    static bool IsFlagTrue(const std::string& value);
    // "F", "FA", "FAL", "FALS", "FALSE" and "0" in any case, with white space around.
    static bool IsFlagFalse(const std::string& value);
    // The angle as +-DDDMMSS.sss: (|D| x 100 + |M|) x 100 + |S|, negated when negative.
    static double PackDms(bool negative, int degrees, int minutes, double seconds);

  private:
    struct DmsValue {
        bool negative = false;  // the degrees text was negative, "-0" included
        int degrees = 0;
        int minutes = 0;
        double seconds = 0.0;
    };

    void Apply(const BatchSettingKey& key, const std::string& value);
    // Read strictly: true when the value is of its key's kind and range, else a refusal.
    bool PassesStrictReading(const BatchSettingKey& key, const std::string& value);
    // field := the value of a height key when the header can hold it, else a refusal.
    void ApplyHeight(const BatchSettingKey& key, const std::string& value, double& field);
    void ApplyCountry(const BatchSettingKey& key, const std::string& value);
    void Refuse(const BatchSettingKey& key, const std::string& value, const std::string& why);

    RinexJobParams& job_;
    const bool strict_;
    std::optional<RinexVersionChoice> version_;
    bool useInputFileAsMarkerName_ = false;
    std::vector<std::string> refusals_;
    DmsValue latitude_;
    DmsValue longitude_;
    bool startGiven_ = false;
    int startWeek_ = 0;
    int startTow_ = 0;
    bool stopGiven_ = false;
    double stopWeek_ = 0.0;
    int stopTow_ = 0;
};
