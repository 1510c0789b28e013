#include "base/EphemerisMessages.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include "base/QzssSatelliteNumber.h"
#include "base/RtcmBitWriter.h"
#include "message/GlonassChannelTable.h"
#include "message/GpsTime.h"

namespace {

constexpr double kPi = std::numbers::pi;  // the broadcast's semicircles
constexpr int kSecondsPerMinute = 60;
constexpr int kTbStepS = 900;
constexpr double kKm = 1000.0;
constexpr int kLastQzssSatelliteId = 10;  // PRN 202

int64_t Steps(double value, double scale) { return std::llround(value / scale); }

// The FT index whose accuracy, m, is nearest the record's.
int GlonassAccuracyIndex(double metres) {
    static constexpr double kAccuracyM[] = {1, 2, 2.5, 4, 5, 7, 10, 12, 14, 16, 32, 64, 128, 256, 512};
    int best = 15;  // not given
    double bestDistance = 1e9;
    for (int i = 0; i < int(std::size(kAccuracyM)); ++i) {
        const double distance = std::fabs(kAccuracyM[i] - metres);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return metres > 0.0 ? best : 15;
}

// The clock terms, in the order 1019 and 1044 both send them.
void WriteClock(RtcmBitWriter& out, const GpsEphemerisRecord& e) {
    out.Unsigned(16, uint64_t(Steps(e.toc, 16.0)));
    out.Signed(8, Steps(e.af2, 0x1p-55));
    out.Signed(16, Steps(e.af1, 0x1p-43));
    out.Signed(22, Steps(e.af0, 0x1p-31));
}

// The orbit from Crs to OMEGA-dot, the run 1019 and 1044 share field for field.
void WriteOrbit(RtcmBitWriter& out, const GpsEphemerisRecord& e) {
    out.Signed(16, Steps(e.crs, 0x1p-5));
    out.Signed(16, Steps(e.deltaN / kPi, 0x1p-43));
    out.Signed(32, Steps(e.m0 / kPi, 0x1p-31));
    out.Signed(16, Steps(e.cuc, 0x1p-29));
    out.Unsigned(32, uint64_t(Steps(e.e, 0x1p-33)));
    out.Signed(16, Steps(e.cus, 0x1p-29));
    out.Unsigned(32, uint64_t(Steps(e.sqrtA, 0x1p-19)));
    out.Unsigned(16, uint64_t(Steps(e.toe, 16.0)));
    out.Signed(16, Steps(e.cic, 0x1p-29));
    out.Signed(32, Steps(e.omega0 / kPi, 0x1p-31));
    out.Signed(16, Steps(e.cis, 0x1p-29));
    out.Signed(32, Steps(e.i0 / kPi, 0x1p-31));
    out.Signed(16, Steps(e.crc, 0x1p-5));
    out.Signed(32, Steps(e.omega / kPi, 0x1p-31));
    out.Signed(24, Steps(e.omegaDot / kPi, 0x1p-43));
}

int64_t IdotSteps(const GpsEphemerisRecord& e) { return Steps(e.idot / kPi, 0x1p-43); }

}  // namespace

std::optional<std::string> EphemerisMessages::Gps1019(int prn, const GpsEphemerisRecord& e) {
    if (prn < 1 || prn > 63) return std::nullopt;
    RtcmBitWriter out;
    out.Unsigned(12, 1019);
    out.Unsigned(6, uint64_t(prn));
    out.Unsigned(10, uint64_t(e.week % 1024));
    out.Unsigned(4, uint64_t(e.uraIndex));
    out.Unsigned(2, uint64_t(e.codesOnL2));
    out.Signed(14, IdotSteps(e));
    out.Unsigned(8, uint64_t(e.iode));
    WriteClock(out, e);
    out.Unsigned(10, uint64_t(e.iodc));
    WriteOrbit(out, e);
    out.Signed(8, Steps(e.tgd, 0x1p-31));
    out.Unsigned(6, uint64_t(e.svHealth));
    out.Unsigned(1, uint64_t(e.l2PDataFlag));
    out.Unsigned(1, uint64_t(e.fitIntervalFlag));
    return out.Bytes();
}

std::optional<std::string> EphemerisMessages::Qzss1044(int prn, const GpsEphemerisRecord& e) {
    const int id = QzssSatelliteNumber(prn);
    if (id < 1 || id > kLastQzssSatelliteId) return std::nullopt;
    RtcmBitWriter out;
    out.Unsigned(12, 1044);
    out.Unsigned(4, uint64_t(id));
    WriteClock(out, e);
    out.Unsigned(8, uint64_t(e.iode));
    WriteOrbit(out, e);
    out.Signed(14, IdotSteps(e));
    out.Unsigned(2, uint64_t(e.codesOnL2));
    out.Unsigned(10, uint64_t(e.week % 1024));
    out.Unsigned(4, uint64_t(e.uraIndex));
    out.Unsigned(6, uint64_t(e.svHealth));
    out.Signed(8, Steps(e.tgd, 0x1p-31));
    out.Unsigned(10, uint64_t(e.iodc));
    out.Unsigned(1, uint64_t(e.fitIntervalFlag));
    return out.Bytes();
}

std::optional<std::string> EphemerisMessages::Glonass1020(int slot, int channel,
                                                          const GlnEphemerisRecord& e) {
    if (!GlonassChannelTable::IsValidSlot(slot) || !GlonassChannelTable::IsValidChannel(channel))
        return std::nullopt;
    RtcmBitWriter out;
    out.Unsigned(12, 1020);
    out.Unsigned(6, uint64_t(slot));
    out.Unsigned(5, uint64_t(channel - kGlonassMinChannel));
    out.Unsigned(1, 0);  // almanac health: not given
    out.Unsigned(1, 0);
    out.Unsigned(2, uint64_t(GlonassP1Bits(e.P1)));
    const int tk = e.tk < 0 ? 0 : e.tk;
    out.Unsigned(5, uint64_t(tk / 3600));
    out.Unsigned(6, uint64_t(tk % 3600 / kSecondsPerMinute));
    out.Unsigned(1, uint64_t(tk % kSecondsPerMinute >= 30 ? 1 : 0));
    out.Unsigned(1, uint64_t((e.Bn >> 2) & 1u));
    out.Unsigned(1, e.P2 & 1u);
    out.Unsigned(7, uint64_t(e.tb / kTbStepS));
    const double velocities[] = {e.vx, e.vy, e.vz};
    const double positions[] = {e.px, e.py, e.pz};
    const double accelerations[] = {e.ax, e.ay, e.az};
    for (int axis = 0; axis < 3; ++axis) {
        out.SignMagnitude(24, Steps(velocities[axis] / kKm, 0x1p-20));
        out.SignMagnitude(27, Steps(positions[axis] / kKm, 0x1p-11));
        out.SignMagnitude(5, Steps(accelerations[axis] / kKm, 0x1p-30));
    }
    out.Unsigned(1, e.P3 & 1u);
    out.SignMagnitude(11, Steps(e.gama, 0x1p-40));
    out.Unsigned(2, e.P & 3u);
    out.Unsigned(1, e.ln & 1u);
    out.SignMagnitude(22, Steps(e.tau, 0x1p-30));
    out.SignMagnitude(5, Steps(e.delta_tau, 0x1p-30));
    out.Unsigned(5, e.En & 31u);
    out.Unsigned(1, e.P4 & 1u);
    out.Unsigned(4, uint64_t(GlonassAccuracyIndex(e.Ft)));
    out.Unsigned(11, uint64_t(e.Nt) & 0x7FFu);
    out.Unsigned(2, e.M & 3u);
    out.Unsigned(1, 0);  // no further data: NA, tau_c, N4, tau_GPS follow as zero
    out.Unsigned(11, 0);
    out.Unsigned(32, 0);
    out.Unsigned(5, 0);
    out.Unsigned(22, 0);
    out.Unsigned(1, 0);
    out.Unsigned(7, 0);  // reserved
    return out.Bytes();
}

std::optional<std::string> EphemerisMessages::FromGlonass(int slot, const GlnEphemerisRecord& record,
                                                          int tableChannel) {
    if (record.recordPresent == 0) return std::nullopt;
    const int channel = GlonassChannelTable::IsValidChannel(tableChannel) ? tableChannel : record.H;
    return Glonass1020(slot, channel, record);
}

std::optional<std::string> EphemerisMessages::FromGpsLayout(GnssSystem system, int prn,
                                                            const GpsLayoutEphemeris& ephemeris) {
    if (system != GnssSystem::kGps && system != GnssSystem::kQzss) return std::nullopt;
    GpsEphemerisRecord record = ephemeris.orbit;
    // 1019 and 1044 carry the week of toe, which decoders take for toe and toc; the subframe gives
    // the week of transmission, a week early for a toe in the next week (Sunday's sent on Saturday).
    AlignWeekToToe(record);
    return system == GnssSystem::kQzss ? Qzss1044(prn, record) : Gps1019(prn, record);
}
