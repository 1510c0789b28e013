/*
 * Holds broadcast orbits per satellite and gives positions, clock offsets and elevations at GPS
 * times. AddKepler and AddGlonass store usable records without duplicates, and each lookup takes
 * the record nearest in time within the orbit's reach. Elevations need SetReceiver first. They are
 * computed on a fixed time grid, cached by satellite and grid step, and interpolated linearly
 * between neighbouring grid points. Each stored record and each receiver change clears that cache,
 * because the answers may change.
 */
#include "quality/QualitySky.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "message/BroadcastOrbit.h"

namespace {

constexpr double kSecondsPerWeek = 604800.0;
// BeiDou time: its week 0 began at GPS week 1356, and it runs 14 s behind GPS time.
constexpr int kBeiDouWeekOffset = 1356;
constexpr double kBeiDouSecondsBehindGps = 14.0;

bool IsBeiDouGeostationary(const QualitySatellite& satellite) {
    // PRNs 1–5 and 59 and above are treated as geostationary.
    return satellite.system == 'C' && (satellite.prn <= 5 || satellite.prn >= 59);
}

// A record's ephemeris reference time in GPS seconds, used to find the nearest record.
double ToeGpsSeconds(const GpsEphemerisRecord& record) { return record.week * kSecondsPerWeek + record.toe; }

}  // namespace

void QualitySky::AddKepler(const QualitySatellite& satellite, const GpsEphemerisRecord& record) {
    // Records with a nonzero health value or a non-positive sqrtA are dropped.
    if (record.svHealth != 0 || record.sqrtA <= 0) return;
    // The orbit's equations are GPS's; a geostationary BeiDou orbit needs a turn of its own.
    if (IsBeiDouGeostationary(satellite)) return;
    GpsEphemerisRecord inGpsTime = record;
    // Moves BeiDou times into GPS time: BeiDou week 900 becomes GPS week 2256, and a toe of 100 s
    // becomes 114 s.
    if (satellite.system == 'C') {
        inGpsTime.week += kBeiDouWeekOffset;
        inGpsTime.toe += kBeiDouSecondsBehindGps;
        inGpsTime.toc += kBeiDouSecondsBehindGps;
    }
    // A receiver sends the same ephemeris again and again: one copy of each is enough.
    std::vector<GpsEphemerisRecord>& records = kepler_[satellite.Key()];
    // Two records count as the same when week, toe, iode and sqrtA are all equal.
    for (const GpsEphemerisRecord& held : records) {
        if (held.week == inGpsTime.week && held.toe == inGpsTime.toe && held.iode == inGpsTime.iode &&
            held.sqrtA == inGpsTime.sqrtA)
            return;
    }
    records.push_back(inGpsTime);
    // The new record can change elevations, so cached ones are discarded.
    elevations_.clear();
}

void QualitySky::AddGlonass(int slot, double referenceGpsSeconds, const GlnEphemerisRecord& record) {
    // Drops records with Bn above 3 and non-positive slots. A duplicate is one with the same
    // reference time and the same px.
    if (record.Bn > 3 || slot <= 0) return;
    std::vector<GlonassEntry>& entries = glonass_[QualitySatellite{'R', slot}.Key()];
    for (const GlonassEntry& held : entries) {
        if (held.referenceGpsSeconds == referenceGpsSeconds && held.record.px == record.px) return;
    }
    entries.push_back({referenceGpsSeconds, record});
    elevations_.clear();
}

std::vector<QualitySatellite> QualitySky::Satellites() const {
    std::vector<QualitySatellite> satellites;
    // The key holds the letter above the low byte and the number in the low byte, and is unpacked
    // here.
    for (const auto& entry : kepler_) satellites.push_back({char(entry.first >> 8), entry.first & 0xff});
    for (const auto& entry : glonass_) satellites.push_back({char(entry.first >> 8), entry.first & 0xff});
    return satellites;
}

std::optional<int> QualitySky::GlonassChannel(int slot) const {
    // A channel in glonassChannels_ wins. Otherwise the answer is H of the last stored record for
    // the slot.
    if (const auto given = glonassChannels_.find(slot); given != glonassChannels_.end()) return given->second;
    const auto found = glonass_.find(QualitySatellite{'R', slot}.Key());
    if (found == glonass_.end() || found->second.empty()) return std::nullopt;
    return found->second.back().record.H;
}

void QualitySky::SetReceiver(const EcefPoint& receiver) {
    receiver_ = receiver;
    elevations_.clear();
}

const GpsEphemerisRecord* QualitySky::NearestKepler(const QualitySatellite& satellite,
                                                    double gpsSeconds) const {
    const auto found = kepler_.find(satellite.Key());
    if (found == kepler_.end()) return nullptr;
    const GpsEphemerisRecord* nearest = nullptr;
    // Only records within kGpsReachS count. Because of <=, the later of two equally near records
    // wins.
    double nearestS = BroadcastOrbit::kGpsReachS;
    for (const GpsEphemerisRecord& record : found->second) {
        const double away = std::fabs(gpsSeconds - ToeGpsSeconds(record));
        if (away <= nearestS) {
            nearestS = away;
            nearest = &record;
        }
    }
    return nearest;
}

const QualitySky::GlonassEntry* QualitySky::NearestGlonass(int slot, double gpsSeconds) const {
    const auto found = glonass_.find(QualitySatellite{'R', slot}.Key());
    if (found == glonass_.end()) return nullptr;
    const GlonassEntry* nearest = nullptr;
    double nearestS = BroadcastOrbit::kGlonassReachS;
    for (const GlonassEntry& entry : found->second) {
        const double away = std::fabs(gpsSeconds - entry.referenceGpsSeconds);
        if (away <= nearestS) {
            nearestS = away;
            nearest = &entry;
        }
    }
    return nearest;
}

std::optional<EcefPoint> QualitySky::Position(const QualitySatellite& satellite, double gpsSeconds) const {
    if (satellite.system == 'R') {
        const GlonassEntry* entry = NearestGlonass(satellite.prn, gpsSeconds);
        if (entry == nullptr) return std::nullopt;
        return BroadcastOrbit::GlonassPosition(entry->record, entry->referenceGpsSeconds, gpsSeconds);
    }
    const GpsEphemerisRecord* record = NearestKepler(satellite, gpsSeconds);
    if (record == nullptr) return std::nullopt;
    return BroadcastOrbit::GpsPosition(*record, gpsSeconds);
}

std::optional<double> QualitySky::ClockOffsetS(const QualitySatellite& satellite, double gpsSeconds) const {
    if (satellite.system == 'R') {
        const GlonassEntry* entry = NearestGlonass(satellite.prn, gpsSeconds);
        if (entry == nullptr) return std::nullopt;
        return -entry->record.tau + entry->record.gama * (gpsSeconds - entry->referenceGpsSeconds);
    }
    const GpsEphemerisRecord* record = NearestKepler(satellite, gpsSeconds);
    if (record == nullptr) return std::nullopt;
    // Counts from the clock reference toc. At 60 s past toc, with af0 1e-4, af1 1e-11, and af2 and
    // tgd at 0, the offset is 1e-4 + 6e-10 s.
    const double dt = gpsSeconds - (record->week * kSecondsPerWeek + record->toc);
    return record->af0 + record->af1 * dt + record->af2 * dt * dt - record->tgd;
}

std::optional<double> QualitySky::GridElevation(const QualitySatellite& satellite, int64_t step) {
    // The satellite key sits above bit 40 and the step's low 40 bits below it.
    const int64_t key = int64_t(satellite.Key()) << 40 | (step & ((int64_t(1) << 40) - 1));
    const auto cached = elevations_.find(key);
    if (cached != elevations_.end()) {
        if (std::isnan(cached->second)) return std::nullopt;
        return cached->second;
    }
    std::optional<double> elevation;
    if (const std::optional<EcefPoint> position = Position(satellite, double(step) * kElevationStepS))
        elevation = BroadcastOrbit::LookAnglesOf(*receiver_, *position).elevationDeg;
    // A missing orbit is cached as NaN, so later calls for that point skip the orbit computation.
    elevations_.emplace(key, elevation ? float(*elevation) : std::numeric_limits<float>::quiet_NaN());
    return elevation;
}

std::optional<double> QualitySky::Elevation(const QualitySatellite& satellite, double gpsSeconds) {
    if (!receiver_) return std::nullopt;
    // Interpolates between the grid points on either side: at 2.25 steps, with 10° at step 2 and
    // 14° at step 3, it gives 10 + 4 × 0.25 = 11°.
    const double steps = gpsSeconds / kElevationStepS;
    const auto before = int64_t(std::floor(steps));
    const std::optional<double> a = GridElevation(satellite, before);
    const std::optional<double> b = GridElevation(satellite, before + 1);
    // When only one grid point has an orbit, its value is used unchanged; with neither there is no
    // elevation.
    if (!a || !b) return a ? a : b;
    const double part = steps - double(before);
    return *a + (*b - *a) * part;
}

void QualitySky::Elevations(const QualitySatellite& satellite, double first, double step, long count,
                            std::vector<float>& elevations) {
    // Every slot starts as NaN and stays so without a receiver or an orbit. A negative count gives
    // an empty vector.
    elevations.assign(size_t(std::max(count, 0L)), std::numeric_limits<float>::quiet_NaN());
    if (!receiver_) return;
    int64_t heldStep = std::numeric_limits<int64_t>::min();
    std::optional<double> a, b;
    for (long i = 0; i < count; ++i) {
        const double steps = (first + double(i) * step) / kElevationStepS;
        const auto before = int64_t(std::floor(steps));
        if (before != heldStep) {
            // On moving into the next grid cell the old right-hand value becomes the left one,
            // which saves a lookup. heldStep starts at the minimum, so the first time looks up
            // both points.
            a = before == heldStep + 1 ? b : GridElevation(satellite, before);
            b = GridElevation(satellite, before + 1);
            heldStep = before;
        }
        if (a && b) {
            elevations[size_t(i)] = float(*a + (*b - *a) * (steps - double(before)));
        } else if (a || b) {
            elevations[size_t(i)] = float(a ? *a : *b);
        }
    }
}
