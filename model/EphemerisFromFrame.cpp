#include "model/EphemerisFromFrame.h"

#include <cmath>
#include <initializer_list>

#include "message/GlonassChannelTable.h"
#include "message/Units.h"

namespace {

constexpr int kLastGpsPrn = 63;
constexpr int kLastQzssNumber = 10;
constexpr int kFirstQzssPrn = 193;
constexpr int kLastQzssPrn = 202;

bool AllFinite(std::initializer_list<double> values) {
    for (const double value : values) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

bool WithinWeek(double seconds) { return seconds >= 0.0 && seconds < kSecondsPerWeek; }

bool UsableOrbit(const GpsEphemerisRecord& e) {
    return e.week > 0 && WithinWeek(e.toe) && WithinWeek(e.toc) && WithinWeek(e.transmissionTime) &&
           e.e >= 0.0 && e.e < 1.0 && e.sqrtA >= 0.0 &&
           AllFinite({e.svAccuracy, e.tgd, e.toc, e.af0,   e.af1,      e.af2, e.crs, e.deltaN,
                      e.m0,         e.cuc, e.e,   e.cus,   e.sqrtA,    e.toe, e.cic, e.omega0,
                      e.cis,        e.i0,  e.crc, e.omega, e.omegaDot, e.idot});
}

bool UsableGlonass(const GlnEphemerisRecord& r) {
    return r.recordPresent != 0 && r.tb >= 0 && r.tb < int(kSecondsPerDay) && r.tk >= 0 &&
           r.tk < int(kSecondsPerDay) &&
           AllFinite({r.gama, r.tau, r.px, r.py, r.pz, r.vx, r.vy, r.vz, r.ax, r.ay, r.az, double(r.Ft),
                      r.delta_tau, r.tow});
}

bool TakeGpsLayout(const CZephEPHEM1B& message, std::map<int, GpsLayoutEphemeris>& store) {
    if (message.GetValid() == 0) return false;
    GpsLayoutEphemeris ephemeris;
    UnpackGpsSubframes(message.GetNavWords(), ephemeris.orbit, message.GetTxWeek());
    ephemeris.orbit.transmissionTime = message.GetTowMs() / 1000.0;
    ephemeris.frameTime = GpsTime{int32_t(message.GetTowMs()), int32_t(message.GetWeek())};
    if (!UsableOrbit(ephemeris.orbit)) return false;
    store[message.GetSVID()] = ephemeris;
    return true;
}

}  // namespace

bool TakeEphemeris(const CZephEPHEM1B& message, ReceiverEphemerides& store) {
    if (message.GetTowMs() >= kGpsMsPerWeek) return false;
    const int number = message.GetSVID();
    switch (message.GetEphemerisType()) {
        case CZephEPHEM1B::kTypeGps:
            return number >= 1 && number <= kLastGpsPrn && TakeGpsLayout(message, store.gps);
        case CZephEPHEM1B::kTypeQzss: {
            const bool numbered = (number >= 1 && number <= kLastQzssNumber) ||
                                  (number >= kFirstQzssPrn && number <= kLastQzssPrn);
            return numbered && TakeGpsLayout(message, store.qzss);
        }
        case CZephEPHEM1B::kTypeGlonass: {
            GlnEphemerisRecord record;
            message.GetGLNEphemeris(&record);
            if (!GlonassChannelTable::IsValidSlot(number) || !UsableGlonass(record)) return false;
            store.glonass[number] = record;
            return true;
        }
        default:
            return false;
    }
}
