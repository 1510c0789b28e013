/*
 * Turns the history into one trail per satellite seen in a range, keeping only samples with a
 * finite direction between −5° and 90° elevation. The trails are served as CSV rows and as the
 * hover text of the point nearest the pointer. Hover projects every sample with ProjectSky, so
 * maxDistance and the pointer are in plot radii.
 */
#include "charts/SkyTrailData.h"

#include <cmath>

#include "charts/ChartAxis.h"
#include "charts/ChartColours.h"
#include "charts/ChartCsv.h"
#include "charts/ChartHover.h"
#include "charts/SkyProjection.h"
#include "message/TextHelpers.h"

namespace {

// Samples slightly below the horizon are kept, and ProjectSky then places them on the horizon
// ring.
bool Usable(const HistorySkySample& sample) {
    return std::isfinite(sample.azimuthDeg) && std::isfinite(sample.elevationDeg) && sample.elevationDeg >= -5 &&
           sample.elevationDeg <= 90;
}

}  // namespace

void SkyTrailData::Refresh(const ReceiverHistory& history, ChartTimeWindow::Range range) {
    trails_.clear();
    for (const HistorySatelliteKey& key : history.Satellites(range.from, range.to)) {
        Trail trail{key, SatelliteLabel(key), {}};
        for (const HistorySkySample& sample : history.SatelliteTrack(key, range.from, range.to, kPointsPerTrail))
            if (Usable(sample)) trail.samples.push_back(sample);
        // A satellite with no usable sample gets no trail, so it is neither drawn, hovered nor
        // exported.
        if (!trail.samples.empty()) trails_.push_back(std::move(trail));
    }
}

std::string SkyTrailData::Csv() const {
    ChartCsv csv({"time", "satellite", "azimuth_deg", "elevation_deg", "cn0_dbhz"});
    for (const Trail& trail : trails_)
        for (const HistorySkySample& sample : trail.samples)
            csv.Row({GpsTimeIsoText(sample.time), trail.name, CsvNumber(sample.azimuthDeg, 1),
                     CsvNumber(sample.elevationDeg, 1), sample.cn0DbHz ? CsvNumber(*sample.cn0DbHz, 1) : ""});
    return csv.Text();
}

std::string SkyTrailData::HoverText(double x, double y, double maxDistance) const {
    std::vector<ChartPoint> points;
    // Runs parallel to points, so the index NearestPoint returns finds its trail and sample. The
    // pointers stay valid because trails_ is not touched while these vectors live.
    std::vector<std::pair<const Trail*, const HistorySkySample*>> owners;
    for (const Trail& trail : trails_)
        for (const HistorySkySample& sample : trail.samples) {
            const SkyXY place = ProjectSky(sample.azimuthDeg, sample.elevationDeg);
            points.push_back({place.x, place.y});
            owners.push_back({&trail, &sample});
        }
    const std::optional<size_t> nearest = NearestPoint(points, {x, y}, maxDistance);
    if (!nearest) return {};
    const auto [trail, sample] = owners[*nearest];
    std::string text = FormatString("%s %s GPST\nazimuth %.0f°, elevation %.0f°", trail->name.c_str(),
                                    GpsTimeOfDayText(sample->time).c_str(), double(sample->azimuthDeg),
                                    double(sample->elevationDeg));
    if (sample->cn0DbHz) text += FormatString("\nC/N0 %.1f dB-Hz", double(*sample->cn0DbHz));
    return text;
}
