#include "tests/quality/QualityTestData.h"

#include <stdexcept>

#include "quality/QualityAnalyzer.h"

QualityStation QualityStation::Read(const std::string& obsPath, const std::string& navPath) {
    QualityStation station;
    std::string error;
    if (!ReadRinexObsFile(obsPath, station.obs, &error) || !ReadRinexNavFile(navPath, station.nav, &error))
        throw std::runtime_error(error);
    return station;
}

double QualityStation::Time(size_t epoch) const {
    return obs.epochs.at(epoch).week * 604800.0 + obs.epochs.at(epoch).seconds;
}

void FillSky(const QualityStation& station, QualitySky& sky) {
    for (const RinexTextNavRecord& nav : station.nav.records) {
        GpsEphemerisRecord record;
        record.week = int(nav.week);
        record.svHealth = int(nav.svHealth);
        record.tgd = nav.tgd;
        record.toc = nav.tocSeconds;
        record.af0 = nav.af0;
        record.af1 = nav.af1;
        record.af2 = nav.af2;
        record.iode = int(nav.iode);
        record.crs = nav.crs;
        record.deltaN = nav.deltaN;
        record.m0 = nav.m0;
        record.cuc = nav.cuc;
        record.e = nav.e;
        record.cus = nav.cus;
        record.sqrtA = nav.sqrtA;
        record.toe = nav.toe;
        record.cic = nav.cic;
        record.omega0 = nav.omega0;
        record.cis = nav.cis;
        record.i0 = nav.i0;
        record.crc = nav.crc;
        record.omega = nav.omega;
        record.omegaDot = nav.omegaDot;
        record.idot = nav.idot;
        record.transmissionTime = nav.transmissionTime;
        sky.AddKepler({'G', nav.prn}, record);
    }
    sky.SetReceiver({station.obs.approxX, station.obs.approxY, station.obs.approxZ});
}

RinexObservationEpoch EpochOf(const RinexTextObsFile& obs, const RinexTextEpoch& epoch) {
    RinexObservationEpoch out;
    out.gpsSeconds = epoch.week * 604800.0 + epoch.seconds;
    out.flag = epoch.flag;
    const int c1 = obs.TypeIndex("C1"), l1 = obs.TypeIndex("L1"), s1 = obs.TypeIndex("S1");
    const int p2 = obs.TypeIndex("P2"), l2 = obs.TypeIndex("L2"), s2 = obs.TypeIndex("S2");
    const auto value = [](const RinexTextSatellite& sat, int index) -> const RinexTextValue* {
        return index >= 0 && size_t(index) < sat.values.size() && sat.values[size_t(index)].present
                   ? &sat.values[size_t(index)]
                   : nullptr;
    };
    for (const RinexTextSatellite& sat : epoch.satellites) {
        const int bands[2][3] = {{c1, l1, s1}, {p2, l2, s2}};
        const char* codes[2] = {"1C", "2W"};
        for (int b = 0; b < 2; ++b) {
            RinexObservedSignal signal;
            signal.system = sat.system;
            signal.prn = sat.number;
            signal.code[0] = codes[b][0];
            signal.code[1] = codes[b][1];
            if (const RinexTextValue* range = value(sat, bands[b][0])) signal.pseudorangeM = range->value;
            if (const RinexTextValue* phase = value(sat, bands[b][1])) {
                signal.phaseCycles = phase->value;
                signal.lli = phase->lossOfLock;
            }
            if (const RinexTextValue* cn0 = value(sat, bands[b][2])) signal.cn0DbHz = cn0->value;
            if (signal.pseudorangeM || signal.phaseCycles) out.signals.push_back(signal);
        }
    }
    return out;
}

QualityReport CheckStation(const QualityStation& station, double elevationMaskDeg) {
    QualitySky sky;
    FillSky(station, sky);
    QualityAnalyzer analyzer(sky, elevationMaskDeg,
                             station.obs.interval > 0 ? std::optional<double>(station.obs.interval) : std::nullopt);
    for (const RinexTextEpoch& epoch : station.obs.epochs) analyzer.Add(EpochOf(station.obs, epoch));
    QualityReport report;
    analyzer.Finish(report);
    return report;
}

void ChangeFrom(RinexTextObsFile& obs, size_t firstEpoch, int prn, const std::string& type,
                const std::function<double(double value, double seconds)>& change) {
    const int index = obs.TypeIndex(type);
    if (index < 0) throw std::runtime_error("no " + type + " in the file");
    for (size_t e = firstEpoch; e < obs.epochs.size(); ++e) {
        for (RinexTextSatellite& sat : obs.epochs[e].satellites) {
            if (sat.number != prn || size_t(index) >= sat.values.size() || !sat.values[size_t(index)].present) continue;
            RinexTextValue& value = sat.values[size_t(index)];
            value.value = change(value.value, obs.epochs[e].week * 604800.0 + obs.epochs[e].seconds);
        }
    }
}
