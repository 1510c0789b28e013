#include "charts/ChartSeries.h"

#include <algorithm>
#include <cmath>

#include "charts/ChartAxis.h"
#include "charts/ChartCsv.h"
#include "charts/ChartHover.h"
#include "message/TextHelpers.h"

std::optional<ValueRange> SeriesRange(const std::vector<ChartSeries>& series) {
    std::optional<ValueRange> range;
    for (const ChartSeries& line : series)
        for (const HistoryBucket& bucket : line.buckets) {
            if (!std::isfinite(bucket.min) || !std::isfinite(bucket.max)) continue;
            if (!range) range = ValueRange{bucket.min, bucket.max};
            range->low = std::min<double>(range->low, bucket.min);
            range->high = std::max<double>(range->high, bucket.max);
        }
    return range;
}

void AddSeriesRows(ChartCsv& csv, const std::vector<ChartSeries>& series, int decimals) {
    for (const ChartSeries& line : series)
        for (const HistoryBucket& bucket : line.buckets)
            csv.Row({GpsTimeIsoText(BucketTime(bucket)), line.name, CsvNumber(bucket.min, decimals),
                     CsvNumber(bucket.mean, decimals), CsvNumber(bucket.max, decimals)});
}

std::string SeriesCsv(const std::vector<ChartSeries>& series, int decimals) {
    ChartCsv csv(kSeriesCsvHeader);
    AddSeriesRows(csv, series, decimals);
    return csv.Text();
}

std::string SeriesHoverText(const std::vector<ChartSeries>& series, HistoryTime t, double maxGap, int decimals,
                            const char* unit) {
    std::string lines;
    for (const ChartSeries& line : series) {
        std::vector<double> times;
        times.reserve(line.buckets.size());
        for (const HistoryBucket& bucket : line.buckets) times.push_back(BucketTime(bucket));
        const std::optional<size_t> nearest = NearestTime(times, t);
        if (!nearest || std::fabs(times[*nearest] - t) > maxGap) continue;
        const HistoryBucket& bucket = line.buckets[*nearest];
        lines += "\n" + line.name + " " + FormatString("%.*f", decimals, double(bucket.mean));
        if (bucket.max - bucket.min > std::pow(10.0, -decimals))
            lines += FormatString(" (%.*f..%.*f)", decimals, double(bucket.min), decimals, double(bucket.max));
        if (unit && *unit) lines += std::string(" ") + unit;
    }
    if (lines.empty()) return {};
    return GpsTimeOfDayText(t) + " GPST" + lines;
}
