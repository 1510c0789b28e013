/*
 * Holds the fixes of one time range for the position chart and derives the scatter's spread,
 * extent, CSV export and hover texts from them. Refresh copies the history's reference and fixes
 * and computes the spread about the centre set at that moment, so SetCentre only takes effect at
 * the next Refresh. Every other method reads the stored samples_ and spread_.
 */
#include "charts/PositionChartData.h"

#include <algorithm>
#include <cmath>

#include "charts/ChartAxis.h"
#include "charts/ChartColours.h"
#include "charts/ChartCsv.h"
#include "charts/ChartHover.h"
#include "message/TextHelpers.h"

void PositionChartData::Refresh(const ReceiverHistory& history, ChartTimeWindow::Range range) {
    range_ = range;
    reference_ = history.Reference();
    samples_.clear();
    // A fix with any non-finite coordinate, up included, is dropped, so the scatter, the time
    // plots and the CSV all list the same fixes.
    for (const HistoryFixSample& sample : history.FixSamples(range.from, range.to, kMaxPoints))
        if (std::isfinite(sample.eastM) && std::isfinite(sample.northM) && std::isfinite(sample.upM))
            samples_.push_back(sample);
    std::vector<EastNorth> points;
    points.reserve(samples_.size());
    for (const HistoryFixSample& sample : samples_) points.push_back({sample.eastM, sample.northM});
    spread_ = SpreadOf(points, centre_);
}

std::string PositionChartData::CentreName() const {
    if (centre_ == SpreadCentre::kMean) return "mean position";
    // With the reference as centre, the name depends on whether the reference is a base position;
    // with no reference it reads "first fix".
    return reference_ && reference_->isBasePosition ? "base position" : "first fix";
}

double PositionChartData::ScatterHalfSideM() const {
    // The square must hold the larger spread circle and the farthest fix on either axis: a cep95
    // of 0.8 m, a 2DRMS of 1.0 m and a fix 1.5 m east of the centre give 1.5 × 1.1 = 1.65 m.
    double half = std::max({0.05, spread_.cep95M, spread_.drms2M});
    for (const HistoryFixSample& sample : samples_)
        half = std::max({half, std::fabs(sample.eastM - spread_.centreEastM),
                         std::fabs(sample.northM - spread_.centreNorthM)});
    return half * 1.1;
}

std::string PositionChartData::Csv() const {
    ChartCsv csv({"time", "east_m", "north_m", "up_m", "kind"});
    for (const HistoryFixSample& sample : samples_)
        csv.Row({GpsTimeIsoText(sample.time), CsvNumber(sample.eastM, 4), CsvNumber(sample.northM, 4),
                 CsvNumber(sample.upM, 4), SolutionKindName(sample.kind)});
    // An empty row separates the fixes from the statistic and value block.
    csv.Row({});
    csv.Row({"statistic", "value"});
    csv.Row({"centre", CentreName()});
    csv.Row({"centre_east_m", CsvNumber(spread_.centreEastM, 4)});
    csv.Row({"centre_north_m", CsvNumber(spread_.centreNorthM, 4)});
    csv.Row({"cep50_m", CsvNumber(spread_.cep50M, 4)});
    csv.Row({"cep95_m", CsvNumber(spread_.cep95M, 4)});
    csv.Row({"2drms_m", CsvNumber(spread_.drms2M, 4)});
    csv.Row({"fixes", std::to_string(spread_.count)});
    if (reference_) {
        csv.Row({"reference_latitude_deg", CsvNumber(reference_->latitudeDeg, 9)});
        csv.Row({"reference_longitude_deg", CsvNumber(reference_->longitudeDeg, 9)});
        csv.Row({"reference_height_m", CsvNumber(reference_->heightM, 4)});
    }
    return csv.Text();
}

std::string PositionChartData::FixText(const HistoryFixSample& sample) const {
    return FormatString("%s GPST, %s\nE %.3f m, N %.3f m, U %.3f m", GpsTimeOfDayText(sample.time).c_str(),
                        SolutionKindName(sample.kind), sample.eastM, sample.northM, sample.upM);
}

std::string PositionChartData::ScatterHoverText(double eastM, double northM, double maxDistanceM) const {
    std::vector<ChartPoint> points;
    points.reserve(samples_.size());
    // points is built in samples_ order, so the returned index selects the matching fix.
    for (const HistoryFixSample& sample : samples_) points.push_back({sample.eastM, sample.northM});
    const std::optional<size_t> nearest = NearestPoint(points, {eastM, northM}, maxDistanceM);
    return nearest ? FixText(samples_[*nearest]) : std::string();
}

std::string PositionChartData::TimeHoverText(HistoryTime t, double maxGap) const {
    std::vector<double> times;
    times.reserve(samples_.size());
    for (const HistoryFixSample& sample : samples_) times.push_back(sample.time);
    const std::optional<size_t> nearest = NearestTime(times, t);
    // The nearest fix counts only within maxGap seconds of t; otherwise the text is empty.
    if (!nearest || std::fabs(times[*nearest] - t) > maxGap) return {};
    return FixText(samples_[*nearest]);
}
