#include "tests/support/rinex/FixtureSkyGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "message/Units.h"

namespace {


GpsEphemerisRecord EphemerisOf(const RinexTextNavRecord& r) {
    GpsEphemerisRecord e;
    e.week = int(std::lround(r.week));
    e.toc = r.tocSeconds;
    e.af0 = r.af0;
    e.af1 = r.af1;
    e.af2 = r.af2;
    e.iode = int(std::lround(r.iode));
    e.crs = r.crs;
    e.deltaN = r.deltaN;
    e.m0 = r.m0;
    e.cuc = r.cuc;
    e.e = r.e;
    e.cus = r.cus;
    e.sqrtA = r.sqrtA;
    e.toe = r.toe;
    e.cic = r.cic;
    e.omega0 = r.omega0;
    e.cis = r.cis;
    e.i0 = r.i0;
    e.crc = r.crc;
    e.omega = r.omega;
    e.omegaDot = r.omegaDot;
    e.idot = r.idot;
    e.transmissionTime = r.transmissionTime;
    return e;
}

double ToeSeconds(const GpsEphemerisRecord& e) { return e.week * kSecondsPerWeek + e.toe; }

}  // namespace

FixtureSkyGeometry::FixtureSkyGeometry(const RinexTextObsFile& obs, const RinexTextNavFile& nav) {
    if (obs.approxX != 0.0 || obs.approxY != 0.0 || obs.approxZ != 0.0)
        receiver_ = EcefPoint{obs.approxX, obs.approxY, obs.approxZ};
    for (const RinexTextNavRecord& r : nav.records) records_[r.prn].push_back(EphemerisOf(r));
}

std::optional<LookAngles> FixtureSkyGeometry::Look(int prn, const RinexTextEpoch& epoch) const {
    const auto found = records_.find(prn);
    if (!receiver_ || found == records_.end()) return std::nullopt;
    const double t = epoch.week * kSecondsPerWeek + epoch.seconds;
    const GpsEphemerisRecord* nearest = nullptr;
    double nearestS = std::numeric_limits<double>::infinity();
    for (const GpsEphemerisRecord& e : found->second) {
        const double apart = std::fabs(t - ToeSeconds(e));
        if (apart < nearestS) {
            nearestS = apart;
            nearest = &e;
        }
    }
    const std::optional<EcefPoint> satellite = BroadcastOrbit::GpsPosition(*nearest, t);
    if (!satellite) return std::nullopt;
    return BroadcastOrbit::LookAnglesOf(*receiver_, *satellite);
}

int FixtureCn0ForElevation(int prn, uint8_t frequency, double elevationDeg) {
    // Steep near the horizon, flattening towards the zenith, as the antenna's gain and the path
    // through the atmosphere shape it.
    const double rise = std::clamp((elevationDeg - 5.0) / 85.0, -0.5, 1.0);
    const double l1 = 32.0 + 18.0 * (1.0 - (1.0 - rise) * (1.0 - rise));
    const double own = double((prn * 37) % 7 - 3) * 0.5;  // -1.5 to +1.5 dB
    const double l2Loss = frequency == 0 ? 0.0 : 4.0;
    return int(std::lround(std::clamp(l1 + own - l2Loss, 20.0, 55.0)));
}

std::optional<FixtureDops> FixtureDopsOf(const std::vector<LookAngles>& satellites) {
    if (satellites.size() < 4) return std::nullopt;
    // Normal matrix of the rows (-east, -north, -up, 1) of the unit vectors towards the satellites.
    std::array<std::array<double, 8>, 4> m{};
    for (const LookAngles& look : satellites) {
        const double el = look.elevationDeg * kRadiansPerDegree, az = look.azimuthDeg * kRadiansPerDegree;
        const double row[4] = {-std::cos(el) * std::sin(az), -std::cos(el) * std::cos(az), -std::sin(el), 1.0};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) m[i][j] += row[i] * row[j];
    }
    for (int i = 0; i < 4; ++i) m[i][4 + i] = 1.0;
    // Gauss-Jordan with partial pivoting; the right half becomes the inverse.
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
        if (!(std::fabs(m[pivot][col]) > 1e-9)) return std::nullopt;
        std::swap(m[col], m[pivot]);
        const double p = m[col][col];
        for (double& v : m[col]) v /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            const double f = m[r][col];
            for (int c = 0; c < 8; ++c) m[r][c] -= f * m[col][c];
        }
    }
    const double qe = m[0][4], qn = m[1][5], qu = m[2][6];
    if (!(qe > 0 && qn > 0 && qu > 0)) return std::nullopt;
    return FixtureDops{std::sqrt(qn), std::sqrt(qe), std::sqrt(qu)};
}
