/*
 * Loads fixture RINEX observation and navigation files into a QualityStation and runs the quality
 * analyzer straight over its epochs, bypassing RunQualityCheck's file handling. FillSky turns each
 * navigation record into a GPS Kepler ephemeris and sets the receiver to the header position.
 * EpochOf maps each epoch's C1/L1/S1 and P2/L2/S2 values to signals 1C and 2W, and CheckStation
 * drives the analyzer with both. ChangeFrom edits one observation type of one PRN from a given
 * epoch onward, and Rinex2Text writes an observation set back out as RINEX 2.10 text.
 */
#include "tests/quality/QualityTestData.h"

#include <cstdio>
#include <stdexcept>

#include "message/GpsTime.h"
#include "quality/QualityAnalyzer.h"

QualityStation QualityStation::Read(const std::string& obsPath, const std::string& navPath) {
    QualityStation station;
    std::string error;
    // The observation file is read first; short-circuiting means the navigation file is not read
    // if it fails, and the error comes from whichever read failed.
    if (!ReadRinexObsFile(obsPath, station.obs, &error) || !ReadRinexNavFile(navPath, station.nav, &error))
        throw std::runtime_error(error);
    return station;
}

double QualityStation::Time(size_t epoch) const {
    // Continuous GPS seconds: week 1300 at 3600 s gives 1300 * 604800 + 3600 = 786243600. at()
    // throws for an epoch past the end.
    return obs.epochs.at(epoch).week * 604800.0 + obs.epochs.at(epoch).seconds;
}

void FillSky(const QualityStation& station, QualitySky& sky) {
    // Every record is filed as a GPS satellite ('G'), and integer fields are truncated through
    // int().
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
    // The receiver position is the header's approximate XYZ, which is what elevations are computed
    // from.
    sky.SetReceiver({station.obs.approxX, station.obs.approxY, station.obs.approxZ});
}

RinexObservationEpoch EpochOf(const RinexTextObsFile& obs, const RinexTextEpoch& epoch) {
    RinexObservationEpoch out;
    out.gpsSeconds = epoch.week * 604800.0 + epoch.seconds;
    out.flag = epoch.flag;
    // TypeIndex returns a negative index for a type the file lacks, and value() then yields
    // nullptr, as it does for an index past the satellite's values or a value marked absent.
    const int c1 = obs.TypeIndex("C1"), l1 = obs.TypeIndex("L1"), s1 = obs.TypeIndex("S1");
    const int p2 = obs.TypeIndex("P2"), l2 = obs.TypeIndex("L2"), s2 = obs.TypeIndex("S2");
    const auto value = [](const RinexTextSatellite& sat, int index) -> const RinexTextValue* {
        return index >= 0 && size_t(index) < sat.values.size() && sat.values[size_t(index)].present
                   ? &sat.values[size_t(index)]
                   : nullptr;
    };
    for (const RinexTextSatellite& sat : epoch.satellites) {
        // Band 0 (C1, L1, S1) becomes signal 1C and band 1 (P2, L2, S2) becomes 2W.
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
                // The loss-of-lock flag is taken from the phase value only.
                signal.lli = phase->lossOfLock;
            }
            if (const RinexTextValue* cn0 = value(sat, bands[b][2])) signal.cn0DbHz = cn0->value;
            // A signal with only a C/N0 value and no range or phase is dropped.
            if (signal.pseudorangeM || signal.phaseCycles) out.signals.push_back(signal);
        }
    }
    return out;
}

QualityReport CheckStation(const QualityStation& station, double elevationMaskDeg) {
    QualitySky sky;
    FillSky(station, sky);
    // A header interval of zero or less is passed as no interval.
    QualityAnalyzer analyzer(
        sky, elevationMaskDeg,
        station.obs.interval > 0 ? std::optional<double>(station.obs.interval) : std::nullopt);
    for (const RinexTextEpoch& epoch : station.obs.epochs) analyzer.Add(EpochOf(station.obs, epoch));
    QualityReport report;
    analyzer.Finish(report);
    return report;
}

void ChangeFrom(RinexTextObsFile& obs, size_t firstEpoch, int prn, const std::string& type,
                const std::function<double(double value, double seconds)>& change) {
    // Throws if the type is absent. Satellites are matched by number only, whatever their system,
    // and values not present are left alone; change receives the old value and the epoch's GPS
    // seconds.
    const int index = obs.TypeIndex(type);
    if (index < 0) throw std::runtime_error("no " + type + " in the file");
    for (size_t e = firstEpoch; e < obs.epochs.size(); ++e) {
        for (RinexTextSatellite& sat : obs.epochs[e].satellites) {
            if (sat.number != prn || size_t(index) >= sat.values.size() || !sat.values[size_t(index)].present)
                continue;
            RinexTextValue& value = sat.values[size_t(index)];
            value.value = change(value.value, obs.epochs[e].week * 604800.0 + obs.epochs[e].seconds);
        }
    }
}

namespace {

std::string HeaderLine(const std::string& text, const char* label) {
    // Cuts or pads the content to 60 columns and appends the label, which puts the label in
    // columns 61 onward as RINEX header lines require.
    std::string line = text.substr(0, 60);
    line.resize(60, ' ');
    return line + label + "\n";
}

}  // namespace

// Writes a minimal RINEX 2.10 header, then each epoch line with a two-digit year, flag and
// satellite count. More than 12 satellites continue on lines indented by 32 spaces. Each
// satellite's values follow five per line in 16-character fields: F14.3, a loss-of-lock digit and
// a strength digit, or 16 blanks when absent. obs.epochs must not be empty, since the first
// epoch's time is read with front().
std::string Rinex2Text(const RinexTextObsFile& obs) {
    char text[128];
    std::string out = HeaderLine("     2.10           OBSERVATION DATA    G (GPS)", "RINEX VERSION / TYPE");
    out += HeaderLine(obs.markerName, "MARKER NAME");
    std::snprintf(text, sizeof text, "%14.4f%14.4f%14.4f", obs.approxX, obs.approxY, obs.approxZ);
    out += HeaderLine(text, "APPROX POSITION XYZ");
    std::string types = std::to_string(obs.types.size());
    // Right-justifies the type count in six columns, so 4 types give five spaces and then "4".
    types.insert(0, 6 - types.size(), ' ');
    for (const std::string& type : obs.types) types += "    " + type;
    out += HeaderLine(types, "# / TYPES OF OBSERV");
    std::snprintf(text, sizeof text, "%10.3f", obs.interval);
    out += HeaderLine(text, "INTERVAL");
    const auto calendar = [](const RinexTextEpoch& epoch, double& seconds) {
        // Splits the seconds into whole milliseconds for the calendar conversion, then adds back
        // the sub-millisecond part. For 3600.0005 s, ms is 3600000, and 0.0005 is added to the
        // calendar second.
        const auto ms = int64_t(epoch.seconds * 1000.0);
        const GpsTime time{int32_t(ms), int32_t(epoch.week)};
        CalendarTime day{};
        ConvertGpsToCalendar(&time, &day);
        seconds = day.second + (epoch.seconds - double(ms / 1000));
        return day;
    };
    double seconds = 0;
    const CalendarTime first = calendar(obs.epochs.front(), seconds);
    std::snprintf(text, sizeof text, "  %4d    %2d    %2d    %2d    %2d   %10.7f     GPS", first.year,
                  first.month, first.day, first.hour, first.minute, seconds);
    out += HeaderLine(text, "TIME OF FIRST OBS");
    out += HeaderLine("", "END OF HEADER");
    for (const RinexTextEpoch& epoch : obs.epochs) {
        const CalendarTime day = calendar(epoch, seconds);
        std::snprintf(text, sizeof text, " %02d %2d %2d %2d %2d%11.7f  %d%3zu", day.year % 100, day.month,
                      day.day, day.hour, day.minute, seconds, epoch.flag, epoch.satellites.size());
        out += text;
        for (size_t i = 0; i < epoch.satellites.size(); ++i) {
            if (i > 0 && i % 12 == 0) out += "\n" + std::string(32, ' ');
            std::snprintf(text, sizeof text, "%c%02d", epoch.satellites[i].system,
                          epoch.satellites[i].number);
            out += text;
        }
        out += "\n";
        for (const RinexTextSatellite& sat : epoch.satellites) {
            for (size_t t = 0; t < obs.types.size(); ++t) {
                if (t > 0 && t % 5 == 0) out += "\n";
                const RinexTextValue* value = t < sat.values.size() ? &sat.values[t] : nullptr;
                if (value == nullptr || !value->present) {
                    out += std::string(16, ' ');
                    continue;
                }
                std::snprintf(text, sizeof text, "%14.3f%c%c", value->value,
                              value->lossOfLock ? char('0' + value->lossOfLock) : ' ',
                              value->strength ? char('0' + value->strength) : ' ');
                out += text;
            }
            out += "\n";
        }
    }
    return out;
}
