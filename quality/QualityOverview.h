#pragma once
// What the Quality page shows of a report beside its table: the file's epochs, interval, span and
// mask as named facts, and its gaps and receiver clock jumps as one list in time order. A time or
// length that is not finite or out of range shows as "-".

#include <string>
#include <vector>

#include "quality/QualityReport.h"

struct QualityFact {
    std::string name;
    std::string value;
};

class QualityOverview {
  public:
    // "File", "Epochs", "Interval", "First epoch", "Last epoch", "Elevation mask", "Gaps", "Clock jumps",
    // "Position from" (where the receiver stood for the elevations) and "Without orbit" (observations
    // of satellites no orbit placed, outside every count).
    static std::vector<QualityFact> Facts(const QualityReport& report);
    // "Gap from 2005-04-02T00:10:00, 90 s" and "Clock jump at 2005-04-02T00:20:00", earliest first.
    static std::vector<std::string> Events(const QualityReport& report);

    // GPS seconds since 1980-01-06 in ISO 8601, GPS time, as the check's summary writes them
    // ("2005-04-02T00:00:00", with milliseconds when there are any).
    static std::string GpsTimeText(double gpsSeconds);
    // A length in seconds: "30 s", "0.1 s".
    static std::string SecondsText(double seconds);
};
