#pragma once
// The settings file of batch mode: KEY=value lines that set the fields of the one job record of a
// batch. Keys are matched without regard to case; text values are taken in upper case, paths as
// written. A number that no RINEX header field can hold is refused: its field keeps its value
// and the refusal is kept as a message naming the key.

#include <span>
#include <string>
#include <vector>

#include "logtools/rinex/RinexTypes.h"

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
};

// All keys of the settings file.
std::span<const BatchSettingKey> BatchSettingKeys();

class BatchSettings {
  public:
    // Lines are applied to job; a key that is not given leaves its field as it is.
    explicit BatchSettings(RinexJobParams& job) : job_(job) {}

    // Applies every line of the file, then Finish. False, with the job unchanged, when the file
    // cannot be read.
    bool ReadFile(const std::string& path);
    // One line, trimmed of white space at both ends; ignored unless it begins with a key.
    void ApplyLine(const std::string& line);
    // After the last line: the six position values (0 when not given) become the job's packed
    // latitude and longitude; a start (stop) time is set when its week or time of week was given.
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
    // field := the value of a height key when the header can hold it, else a refusal.
    void ApplyHeight(const BatchSettingKey& key, const std::string& value, double& field);
    void Refuse(const BatchSettingKey& key, const std::string& value);

    RinexJobParams& job_;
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
