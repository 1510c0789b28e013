/*
 * Turns each geodetic fix into an east/north offset in metres from an origin, taken from the first
 * finite fix, and files it in three places: a ring of the newest kCapacity offsets, a list of the
 * nearest ones and a list of the farthest ones. Points and NewestIndex read whichever store the
 * mode picks, and ToPixel maps an offset onto a square plot using the current radius. SetOrigin
 * and Clear empty all three stores and their newest markers together, so the indexes into them
 * stay consistent.
 */
#include "views/SolutionPlotModel.h"

#include <algorithm>
#include <cmath>

#include "message/TextHelpers.h"
#include "message/Units.h"

void SolutionPlotModel::AddPoint(double latitude, double longitude, double height) {
    // A fix with a NaN or infinite coordinate is dropped before it can become the origin or enter
    // the distance lists.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(height)) return;
    if (!origin_) {
        origin_ = Origin{latitude, longitude, height};
        return;
    }
    Offset offset;
    double up = 0;
    // Angles go to the converter in radians; the vertical offset comes back too, but only the
    // horizontal part is kept.
    converter_.GeodeticToLocalOffsets(latitude * kRadiansPerDegree, longitude * kRadiansPerDegree, height,
                                      origin_->latitude * kRadiansPerDegree, origin_->longitude * kRadiansPerDegree,
                                      origin_->height, &offset.north, &offset.east, &up);
    // Example: 3 m east and 4 m north give a distance of 5 m, the value both the best and the
    // worst list are ranked by.
    offset.distance = std::hypot(offset.east, offset.north);

    recent_[size_t(writePosition_)] = offset;
    // Once count_ reaches kCapacity, the write position points at the oldest entry, which the next
    // fix overwrites.
    writePosition_ = (writePosition_ + 1) % kCapacity;
    count_ = std::min(count_ + 1, kCapacity);
    // A newest marker moves only when its list actually took the offset; a fix that beats nothing
    // leaves the previous marker in place.
    if (const std::optional<int> slot = KeepInList(best_, offset, true)) newestBest_ = slot;
    if (const std::optional<int> slot = KeepInList(worst_, offset, false)) newestWorst_ = slot;
}

std::optional<int> SolutionPlotModel::KeepInList(std::vector<Offset>& list, const Offset& offset, bool keepNearest) {
    // Until the list is full, every offset is appended, so it first holds the earliest kCapacity
    // fixes whatever their distance.
    if (list.size() < size_t(kCapacity)) {
        list.push_back(offset);
        return int(list.size()) - 1;
    }
    const auto byDistance = [](const Offset& a, const Offset& b) { return a.distance < b.distance; };
    const auto loser = keepNearest ? std::max_element(list.begin(), list.end(), byDistance)
                                   : std::min_element(list.begin(), list.end(), byDistance);
    // The comparison is strict, so an offset that ties the entry it would replace is refused and
    // the older entry stays.
    const bool beats = keepNearest ? offset.distance < loser->distance : offset.distance > loser->distance;
    if (!beats) return std::nullopt;
    *loser = offset;
    return int(loser - list.begin());
}

void SolutionPlotModel::Clear() {
    // Reusing SetOrigin empties every store; the origin is then dropped so that the next AddPoint
    // becomes the new origin.
    SetOrigin(Origin{});
    origin_.reset();
}

void SolutionPlotModel::SetOrigin(const Origin& origin) {
    origin_ = origin;
    count_ = 0;
    writePosition_ = 0;
    best_.clear();
    worst_.clear();
    newestBest_.reset();
    newestWorst_.reset();
}

// From the initial 2 m, zooming in gives 1 and then 0.5, where it stops; zooming out gives 4, 8,
// 16 and then 20.
void SolutionPlotModel::ZoomIn() { radius_ = std::max(radius_ * 0.5, kSmallestRadius); }

void SolutionPlotModel::ZoomOut() { radius_ = std::min(radius_ * 2.0, kLargestRadius); }

bool SolutionPlotModel::SetRadiusText(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    if (first == std::string::npos) return false;
    const std::string number = text.substr(first, last - first + 1);
    char* end = nullptr;
    // The whole trimmed text must be consumed, so text such as "2m" or "1.5 x" is refused.
    const double value = strtod_l(number.c_str(), &end, GetCLocale());
    if (end != number.c_str() + number.size()) return false;
    // The range test is written negated so that a NaN parsed from "nan" fails it too.
    if (!(value >= kSmallestRadius && value <= kLargestRadius)) return false;
    radius_ = value;
    return true;
}

std::vector<SolutionPlotModel::Offset> SolutionPlotModel::Points() const {
    if (mode_ == kBest) return best_;
    if (mode_ == kWorst) return worst_;
    // Oldest first, so the newest is drawn last.
    std::vector<Offset> points;
    // Before the ring has wrapped, the oldest entry is slot 0; after that, it is the slot about to
    // be overwritten.
    const int oldest = count_ < kCapacity ? 0 : writePosition_;
    for (int i = 0; i < count_; ++i) points.push_back(recent_[size_t((oldest + i) % kCapacity)]);
    return points;
}

std::optional<size_t> SolutionPlotModel::NewestIndex() const {
    if (mode_ == kBest) return newestBest_ ? std::optional<size_t>(size_t(*newestBest_)) : std::nullopt;
    if (mode_ == kWorst) return newestWorst_ ? std::optional<size_t>(size_t(*newestWorst_)) : std::nullopt;
    if (count_ == 0) return std::nullopt;
    // Points lists the ring oldest first, so in the current mode the newest entry is always the
    // last.
    return size_t(count_ - 1);
}

SolutionPlotModel::Pixel SolutionPlotModel::ToPixel(const Offset& offset, int diameter) const {
    // Example: with a 2 m radius and a diameter of 200, an offset 1 m east and 3 m north gives u
    // 0.5 and v clamped to 1, so the pixel is (150, 0).
    const double u = std::clamp(offset.east / radius_, -1.0, 1.0);
    const double v = std::clamp(offset.north / radius_, -1.0, 1.0);
    const double half = diameter / 2.0;
    return Pixel{int(half + u * half), int(half - v * half)};
}
