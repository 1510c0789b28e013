#include "tests/logtools/rinex/BroadcastPrn1.h"

#include "tests/support/GpsSubframeEncoder.h"

namespace {

constexpr double kTransmissionTime = 519576.0;
constexpr double kSvAccuracy = 1.0;  // m

}  // namespace

GpsEphemerisRecord BroadcastPrn1Record() {
    const GpsEphemerisValues& v = kBroadcastPrn1Of20050402;
    GpsEphemerisRecord r;
    r.week = v.week;
    r.codesOnL2 = v.l2Code;
    r.l2PDataFlag = v.l2P;
    r.uraIndex = v.ura;
    r.svAccuracy = kSvAccuracy;
    r.svHealth = v.health;
    r.iodc = v.iodc;
    r.iode = v.iode;
    r.tgd = v.tgd;
    r.toc = v.toc;
    r.af0 = v.af0;
    r.af1 = v.af1;
    r.af2 = v.af2;
    r.crs = v.crs;
    r.deltaN = v.deltaN;
    r.m0 = v.m0;
    r.cuc = v.cuc;
    r.e = v.e;
    r.cus = v.cus;
    r.sqrtA = v.sqrtA;
    r.toe = v.toe;
    r.cic = v.cic;
    r.omega0 = v.omega0;
    r.cis = v.cis;
    r.i0 = v.i0;
    r.crc = v.crc;
    r.omega = v.omega;
    r.omegaDot = v.omegaDot;
    r.idot = v.idot;
    r.fitIntervalFlag = v.fit;
    r.transmissionTime = kTransmissionTime;
    return r;
}

RinexTextNavRecord BroadcastPrn1TextRecord() {
    const GpsEphemerisRecord r = BroadcastPrn1Record();
    RinexTextNavRecord t;
    t.prn = kBroadcastPrn1Of20050402.prn;
    t.tocWeek = r.week;
    t.tocSeconds = r.toc;
    t.af0 = r.af0;
    t.af1 = r.af1;
    t.af2 = r.af2;
    t.iode = r.iode;
    t.crs = r.crs;
    t.deltaN = r.deltaN;
    t.m0 = r.m0;
    t.cuc = r.cuc;
    t.e = r.e;
    t.cus = r.cus;
    t.sqrtA = r.sqrtA;
    t.toe = r.toe;
    t.cic = r.cic;
    t.omega0 = r.omega0;
    t.cis = r.cis;
    t.i0 = r.i0;
    t.crc = r.crc;
    t.omega = r.omega;
    t.omegaDot = r.omegaDot;
    t.idot = r.idot;
    t.codesOnL2 = r.codesOnL2;
    t.week = r.week;
    t.l2PDataFlag = r.l2PDataFlag;
    t.svAccuracy = r.svAccuracy;
    t.svHealth = r.svHealth;
    t.tgd = r.tgd;
    t.iodc = r.iodc;
    t.transmissionTime = r.transmissionTime;
    return t;
}

GlnEphemerisRecord BroadcastSlot3Record() {
    GlnEphemerisRecord r;
    r.recordPresent = 1;
    r.valid = 1;
    r.week = 1525;
    r.tow = 260115.0;
    r.tb = 11700;  // 03:15 Moscow time
    r.tk = 10800;  // 03:00 Moscow time: the file's frame time 0 is 00:00 UTC
    r.tau = 3.42596322298e-05;
    r.gama = -2.72848410532e-12;
    r.px = 2562112.30469;
    r.vx = -189.046859741;
    r.ax = -1.86264514923e-06;
    r.py = -25304867.6758;
    r.vy = 253.620147705;
    r.ay = -9.31322574616e-07;
    r.pz = -1941644.04297;
    r.vz = -3562.33310700;
    r.az = 2.79396772385e-06;
    r.En = 0;
    return r;
}
