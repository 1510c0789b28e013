#pragma once

#include <optional>
#include <string>
#include <vector>

#include "charts/ChartColours.h"
#include "history/HistoryTypes.h"

// A line of a time chart: its buckets (min, mean and max over each) as the history gave them.
struct ChartSeries {
    std::string name;
    ChartRgb colour = 0;
    std::vector<HistoryBucket> buckets;
};

// The time of a bucket as drawn and exported: its middle.
inline HistoryTime BucketTime(const HistoryBucket& bucket) { return (bucket.start + bucket.end) / 2; }

// The lowest minimum and highest maximum over every bucket; none when there is no bucket.
struct ValueRange {
    double low, high;
};
std::optional<ValueRange> SeriesRange(const std::vector<ChartSeries>& series);

class ChartCsv;
// "time,series,min,mean,max" with a row per bucket, time in ISO 8601 GPS time.
inline const std::vector<std::string> kSeriesCsvHeader = {"time", "series", "min", "mean", "max"};
void AddSeriesRows(ChartCsv& csv, const std::vector<ChartSeries>& series, int decimals);
std::string SeriesCsv(const std::vector<ChartSeries>& series, int decimals);

// The value of every series at its bucket nearest t (within maxGap seconds of it): "name value"
// lines after the time, the mean with its min..max when they differ. Empty when no series has a
// bucket that near.
std::string SeriesHoverText(const std::vector<ChartSeries>& series, HistoryTime t, double maxGap, int decimals,
                            const char* unit);
