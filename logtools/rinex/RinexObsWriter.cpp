#include "logtools/rinex/RinexObsWriter.h"

#include "logtools/rinex/RinexHeaderFields.h"
#include "logtools/rinex/RinexWrittenTypes.h"
#include "message/TextHelpers.h"

namespace {

const char* TypeName(int type) {
    static const char* const kNames[] = {"C1", "C2", "L1", "L2", "P2", "P1", "D1", "D2"};
    return kNames[type];
}

bool WriteHeaderTime(FILE* obs, const RinexCalendar& time, const char* label) {
    return PrintTextMode(obs, "%6d%6d%6d%6d%6d%13.7lf%5cGPS%9c%20s\n", time.year, time.month, time.day,
                         time.hour, time.minute, time.seconds, ' ', ' ', label);
}

}  // namespace

bool WriteObsHeader(FILE* obs, const RinexHeaderInfo& header) {
    // Any system besides GPS makes the file mixed.
    const bool mixed = !header.glonassObserved.empty() || !header.sbasObserved.empty() ||
                       !header.beidouObserved.empty() || !header.galileoObserved.empty() ||
                       !header.qzssObserved.empty();
    bool ok = mixed ? PrintTextMode(obs, "%9.2f%11cOBSERVATION DATA    M (MIXED)%11c%20s\n", header.version,
                                    ' ', ' ', "RINEX VERSION / TYPE")
                    : PrintTextMode(obs, "%9.2f%11cOBSERVATION DATA    G (GPS)%13c%20s\n", header.version,
                                    ' ', ' ', "RINEX VERSION / TYPE");
    // Texts are cut to their fields so every line keeps its label in columns 61-80.
    ok = ok && PrintTextMode(obs, "%-20.20s%-20.20s%-20.20s%20s\n", header.program.c_str(),
                             header.runBy.c_str(), header.date.c_str(), "PGM / RUN BY / DATE ");
    ok = ok && PrintTextMode(obs, "%-60.60s%20s\n", header.comment.c_str(), "COMMENT             ");
    ok = ok && PrintTextMode(obs, "%-60.60s%20s\n", header.markerName.c_str(), "MARKER NAME         ");
    ok = ok && PrintTextMode(obs, "%-20.20s%-40.40s%20s\n", header.observer.c_str(), header.agency.c_str(),
                             "OBSERVER / AGENCY   ");
    ok = ok &&
         PrintTextMode(obs, "%-20.20s%-20.20s%-20.20s%20s\n", header.receiverNumber.c_str(),
                       header.receiverType.c_str(), header.receiverVersion.c_str(), "REC # / TYPE / VERS ");
    ok = ok && PrintTextMode(obs, "%-20.20s%-20.20s%20c%20s\n", header.antennaNumber.c_str(),
                             header.antennaType.c_str(), ' ', "ANT # / TYPE        ");
    ok = ok && PrintTextMode(obs, "%14.4lf%14.4lf%14.4lf%18c%20s\n", header.x, header.y, header.z, ' ',
                             "APPROX POSITION XYZ ");
    ok = ok && PrintTextMode(obs, "%14.4lf%14.4lf%14.4lf%18c%20s\n", RinexMetresOrZero(header.antennaDeltaH),
                             RinexMetresOrZero(header.antennaDeltaE), RinexMetresOrZero(header.antennaDeltaN),
                             ' ', "ANTENNA: DELTA H/E/N");
    ok = ok && PrintTextMode(obs, "%6d%6d%48c%20s\n", header.wavelengthFactorL1, header.wavelengthFactorL2,
                             ' ', "WAVELENGTH FACT L1/2");

    int types[kObsD2 + 1];
    const int typeCount = RinexWrittenTypes(header, types);
    std::string typeList;
    for (int i = 0; i < typeCount; ++i) typeList += FormatString("    %2s", TypeName(types[i]));
    ok = ok && PrintTextMode(obs, "%6d%-54s%20s\n", typeCount, typeList.c_str(), "# / TYPES OF OBSERV ");

    // An interval learned from epochs far apart may not fit: it is then written as unknown.
    const double interval = FitsRinexInterval(header.interval) ? header.interval : 0.0;
    ok = ok && PrintTextMode(obs, "%10.3lf%50c%20s\n", interval, ' ', "INTERVAL            ");
    ok = ok && WriteHeaderTime(obs, header.firstObs.calendar, "TIME OF FIRST OBS   ");
    ok = ok && WriteHeaderTime(obs, header.lastObs.calendar, "TIME OF LAST OBS    ");
    // No line end: the first epoch line begins with its own.
    ok = ok && PrintTextMode(obs, "%60c%20s", ' ', "END OF HEADER       ");
    return ok;
}

bool WriteObsEpoch(FILE* obs, const RinexHeaderInfo& header, const RinexEpochView& epoch,
                   RinexPhaseMemory& phases, const RinexObsOptions& options) {
    RinexObsEpochWriter writer;
    return writer.Write(obs, header, epoch, phases, options);
}

bool FinishObsFile(FILE* obs) { return WriteTextMode(obs, "\n"); }
