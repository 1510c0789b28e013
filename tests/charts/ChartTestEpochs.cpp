#include "tests/charts/ChartTestEpochs.h"

#include <cmath>
#include <map>

double ChartTestCn0(double elevationDeg) { return 30 + elevationDeg / 3; }

HistoryEpoch ChartTestEpoch(HistoryTime t, const std::vector<ChartTestSatellite>& satellites, double multipathM) {
    HistoryEpoch epoch;
    epoch.time = t;
    const double elapsed = t - kChartTestStart;
    std::map<GnssSystem, int> used;
    for (const ChartTestSatellite& satellite : satellites) {
        const double azimuth = std::fmod(satellite.azimuthDeg + satellite.azimuthRateDegPerS * elapsed + 360.0, 360.0);
        const double elevation = satellite.elevationDeg + satellite.elevationRateDegPerS * elapsed;
        epoch.satellites.push_back({{satellite.system, satellite.prn}, float(azimuth), float(elevation)});
        HistoryEpoch::Signal signal;
        signal.key = {satellite.system, satellite.prn, {'1', 'C', 0}};
        signal.cn0DbHz = float(ChartTestCn0(elevation));
        const long second = std::lround(elapsed);
        signal.codeMinusPhaseM = float(5.0 + (second % 2 == 0 ? multipathM : -multipathM));
        signal.lockS = float(elapsed);
        epoch.signals.push_back(signal);
        ++used[satellite.system];
    }
    HistoryEpoch::Fix fix;
    fix.latitudeDeg = 45.0;
    fix.longitudeDeg = 7.0;
    fix.heightM = 300.0;
    fix.kind = SolutionKind::kAutonomous;
    fix.satellitesUsed = int(satellites.size());
    for (const auto& [system, count] : used) fix.usedPerSystem.push_back({system, count});
    fix.hdop = 0.9f;
    fix.vdop = 1.4f;
    fix.pdop = 1.7f;
    epoch.fix = fix;
    return epoch;
}
