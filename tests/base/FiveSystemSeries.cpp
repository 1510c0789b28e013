#include "tests/base/FiveSystemSeries.h"

#include <cmath>
#include <cstdio>

#include "message/GnssSignalTable.h"

namespace {

struct SatelliteSpec {
    GnssSystem system;
    int prn;
    std::vector<int> measTypes;
};

// Types of the signal table: GPS 1C 2W 5Q; GLONASS 1C 2C 2P; Galileo 1C 5Q 7Q; QZSS 1C 2L 5Q;
// BeiDou 2I 7I 6I.
const std::vector<SatelliteSpec> kSatellites = {
    {GnssSystem::kGps, 3, {0, 2, 4}},        {GnssSystem::kGps, 17, {0, 2, 4}},
    {GnssSystem::kGlonass, 5, {6, 7, 9}},    {GnssSystem::kGlonass, 24, {6, 7}},
    {GnssSystem::kGalileo, 9, {10, 15, 17}}, {GnssSystem::kGalileo, 30, {10, 15, 17}},
    {GnssSystem::kQzss, 194, {28, 31, 33}},  {GnssSystem::kBeidou, 12, {22, 24, 26}},
    {GnssSystem::kBeidou, 40, {22, 24, 26}},
};

double ThreeDecimals(double value) { return std::round(value * 1000.0) / 1000.0; }

}  // namespace

std::string RinexSatelliteName(const SignalMeasurement& signal) {
    static constexpr char kLetters[] = {'G', 'S', 'R', 'E', 'C', 'J', '?'};
    int number = signal.prn;
    if (signal.system == GnssSystem::kQzss && number > 192) number -= 192;
    char name[8];
    std::snprintf(name, sizeof name, "%c%02d", kLetters[int(signal.system)], number);
    return name;
}

double SeriesWavelength(const SignalMeasurement& signal, const GlonassChannelTable& glonass) {
    const GnssSignalRow* row = signal.signal;
    if (signal.system == GnssSystem::kGlonass)
        return glonass.GetSlotWavelength(signal.prn, row->code[0] == '1' ? GlonassBand::G1 : GlonassBand::G2);
    return kGnssSpeedOfLight / row->carrierHz;
}

namespace {

std::vector<ReceiverMeasurements> Series(const std::vector<SatelliteSpec>& satellites, int count, int stepMs,
                                         int slipEpoch) {
    const GlonassChannelTable glonass;
    std::vector<ReceiverMeasurements> series;
    for (int epoch = 0; epoch < count; ++epoch) {
        ReceiverMeasurements measurements;
        measurements.epoch = GpsTime{kSeriesStartMs + epoch * stepMs, kSeriesWeek};
        const double seconds = epoch * stepMs / 1000.0;
        for (size_t s = 0; s < satellites.size(); ++s) {
            const SatelliteSpec& spec = satellites[s];
            for (size_t t = 0; t < spec.measTypes.size(); ++t) {
                SignalMeasurement signal;
                signal.system = spec.system;
                signal.prn = spec.prn;
                signal.measurementType = spec.measTypes[t];
                ResolveSignal(signal);
                const double rangeRate = -700.0 + 150.0 * double(s % 10);  // m/s
                const double range =
                    20'000'000.0 + 123'456.7 * double(s) + 0.731 * double(t) + rangeRate * seconds;
                const double wavelength = SeriesWavelength(signal, glonass);
                signal.pseudorangeM = ThreeDecimals(range);
                // Far from range / wavelength, and a little off from it as ionosphere would be.
                signal.carrierPhaseCycles = ThreeDecimals(range / wavelength + 1.0e6 * double(s + 1) +
                                                          0.125 * double(t) + 0.01 * seconds);
                signal.dopplerHz = ThreeDecimals(-rangeRate / wavelength);
                signal.cn0DbHz = 38.0 + double(s % 20) + 0.25 * double(t);
                if (s == 0 && t == 0 && slipEpoch >= 0 && epoch >= slipEpoch) signal.slipCount = 1;
                measurements.bySignal.push_back(signal);
            }
        }
        series.push_back(std::move(measurements));
    }
    return series;
}

}  // namespace

std::vector<ReceiverMeasurements> FiveSystemSeries(int count, int stepMs, int slipEpoch) {
    return Series(kSatellites, count, stepMs, slipEpoch);
}

std::vector<ReceiverMeasurements> ManySatelliteSeries(int count, int stepMs, int satellitesPerSystem) {
    std::vector<SatelliteSpec> satellites;
    for (const SatelliteSpec& kind :
         {kSatellites[0], kSatellites[2], kSatellites[4], kSatellites[6], kSatellites[7]}) {
        const int first = kind.system == GnssSystem::kQzss ? 193 : 1;
        for (int i = 0; i < satellitesPerSystem; ++i)
            satellites.push_back({kind.system, first + i, kind.measTypes});
    }
    return Series(satellites, count, stepMs, -1);
}
