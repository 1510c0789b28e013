#include "tests/gpsd/GpsdTestStates.h"

ReceiverState FullGpsdTestState() {
    ReceiverState state;
    ReceiverFix& fix = state.fix;
    fix.tag = "[PVT1B]";
    // 2026-12-16T08:33:20.125Z is GPS week 2449, day 3, 08:33:38.125.
    fix.gpsTime = GpsTime{3 * 86'400'000 + (8 * 3600 + 33 * 60 + 38) * 1000 + 125, 2449};
    fix.utcMs = 1'797'410'000'125;
    fix.leapSeconds = 18;
    fix.dimension = FixDimension::k3D;
    fix.kind = SolutionKind::kRtkFixed;
    fix.latitudeDeg = 52.5162746123;
    fix.longitudeDeg = -13.3777041987;
    fix.heightEllipsoidM = 74.2344;
    fix.heightSeaLevelM = 34.8766;
    fix.geoidSeparationM = 39.358;
    fix.ecefXM = 3783209.1234;
    fix.ecefYM = -899642.5;
    fix.ecefZM = 5034985.257;
    fix.ecefVxMs = 0.014;
    fix.ecefVyMs = -0.026;
    fix.ecefVzMs = 0.0;
    fix.velocityEastMs = 0.3;
    fix.velocityNorthMs = -0.4;
    fix.velocityUpMs = 0.05;
    fix.speedMs = 0.5;
    fix.trackDeg = 143.13010235;
    fix.climbMs = 0.05;
    fix.latitudeErrorM = 0.012;
    fix.longitudeErrorM = 0.009;
    fix.heightErrorM = 0.02;
    fix.hdop = 0.71;
    fix.vdop = 1.23;
    fix.pdop = 1.42;
    fix.ndop = 0.5;
    fix.edop = 0.504;
    fix.satellitesUsed = 2;

    state.sky.epoch = fix.gpsTime;
    state.sky.satellites = {
        {GnssSystem::kGps, 5, 123.4, 45.6, 47.3, true, {}},
        {GnssSystem::kGlonass, 7, std::nullopt, std::nullopt, 31.0, false, {}},
        {GnssSystem::kGalileo, 11, 300.0, 5.0, std::nullopt, std::nullopt, {}},
        {GnssSystem::kSbas, 123, 200.0, 30.0, 40.0, std::nullopt, {}},
        {GnssSystem::kUnknown, 9, 10.0, 10.0, 30.0, true, {}},
    };

    state.measurements.epoch = GpsTime{3 * 86'400'000 + (8 * 3600 + 33 * 60 + 38) * 1000 + 125, 2449};
    SignalMeasurement l1;
    l1.system = GnssSystem::kGps;
    l1.prn = 5;
    l1.measurementType = 0;  // C/A: "1C"
    ResolveSignal(l1);
    l1.pseudorangeM = 21234567.1234;
    l1.carrierPhaseCycles = 111589345.6789;
    l1.dopplerHz = -1234.5678;
    l1.cn0DbHz = 47.6;
    l1.halfCycleAdjusted = true;
    SignalMeasurement glonass;
    glonass.system = GnssSystem::kGlonass;
    glonass.prn = 7;
    glonass.measurementType = 6;  // G1 civil code: "1C"
    ResolveSignal(glonass);
    glonass.pseudorangeM = 19876543.21;
    glonass.carrierPhaseCycles = 106000000.5;
    glonass.cn0DbHz = 31.0;
    SignalMeasurement noCode = l1;
    noCode.signal = nullptr;
    state.measurements.bySignal = {l1, glonass, noCode};
    return state;
}
