#include "logtools/rinex/RinexObs305Header.h"

#include <cstdio>
#include <string>

#include "logtools/rinex/Rinex3HeaderLines.h"
#include "logtools/rinex/RinexHeaderFields.h"
#include "logtools/rinex/RinexSatelliteListing.h"
#include "message/GnssSignalTable.h"
#include "message/TextHelpers.h"

namespace {

constexpr int kTypesPerLine = 13;
constexpr int kGlonassSlotsPerLine = 8;

// The system letter of the file: the one system observed, or M for several.
char FileSystem(const RinexHeaderInfo& header) {
    char letter = 'M';
    int systems = 0;
    for (int system = 0; system < kRinexSystemCount; ++system) {
        if (RinexObs305Types(header, system).empty()) continue;
        letter = RinexSystemLetter(system);
        ++systems;
    }
    return systems == 1 ? letter : 'M';
}

void TimeLine(std::string& out, const RinexCalendar& time, const char* label) {
    AppendRinex3HeaderLine(out,
                           FormatString("%6d%6d%6d%6d%6d%13.7f     GPS", time.year, time.month, time.day,
                                        time.hour, time.minute, time.seconds),
                           label);
}

void ObsTypeLines(std::string& out, const RinexHeaderInfo& header, int system) {
    const std::vector<RinexObs305Type> types = RinexObs305Types(header, system);
    if (types.empty()) return;
    std::string body = FormatString("%c  %3d", RinexSystemLetter(system), int(types.size()));
    for (size_t i = 0; i < types.size(); ++i) {
        if (i > 0 && i % kTypesPerLine == 0) {
            AppendRinex3HeaderLine(out, body, "SYS / # / OBS TYPES");
            body = std::string(6, ' ');
        }
        body += FormatString(" %c%s", types[i].kind, GnssSignalCodeAt(system, types[i].slot));
    }
    AppendRinex3HeaderLine(out, body, "SYS / # / OBS TYPES");
}

bool HasPhase(const RinexHeaderInfo& header, int system) {
    for (const RinexObs305Type& type : RinexObs305Types(header, system)) {
        if (type.kind == 'L') return true;
    }
    return false;
}

void GlonassSlotLines(std::string& out, const RinexHeaderInfo& header) {
    const auto& slots = header.glonassSlotChannels;
    std::string body = FormatString("%3d ", int(slots.size()));
    int onLine = 0;
    for (const auto& [slot, channel] : slots) {
        if (onLine == kGlonassSlotsPerLine) {
            AppendRinex3HeaderLine(out, body, "GLONASS SLOT / FRQ #");
            body = std::string(4, ' ');
            onLine = 0;
        }
        body += FormatString("R%02d %2d ", slot, channel);
        ++onLine;
    }
    AppendRinex3HeaderLine(out, body, "GLONASS SLOT / FRQ #");
}

}  // namespace

std::vector<RinexObs305Type> RinexObs305Types(const RinexHeaderInfo& header, int system) {
    std::vector<RinexObs305Type> types;
    if (system < 0 || system >= kRinexSystemCount) return types;
    const RinexHeaderInfo::SignalsSeen& seen = header.signalsSeen[size_t(system)];
    for (int slot = 0; slot < GnssSignalSlotCount(system); ++slot) {
        const unsigned bit = 1u << slot;
        if ((seen.ranges & bit) == 0) continue;
        types.push_back({slot, 'C'});
        if (seen.phases & bit) types.push_back({slot, 'L'});
        if (seen.dopplers & bit) types.push_back({slot, 'D'});
        if (seen.strengths & bit) types.push_back({slot, 'S'});
    }
    return types;
}

bool WriteObs305Header(FILE* obs, const RinexHeaderInfo& header) {
    std::string out;
    AppendRinex3FileStart(out, FormatString("%-20s%c", "OBSERVATION DATA", FileSystem(header)), header);
    AppendRinex3HeaderLine(out, header.markerName, "MARKER NAME");
    // Nothing in a log tells whether the marker is a monument.
    AppendRinex3HeaderLine(out, "NON_GEODETIC", "MARKER TYPE");
    AppendRinex3HeaderLine(out, Rinex3Field(header.observer, 20) + Rinex3Field(header.agency, 40),
                           "OBSERVER / AGENCY");
    AppendRinex3HeaderLine(out,
                           Rinex3Field(header.receiverNumber, 20) + Rinex3Field(header.receiverType, 20) +
                               Rinex3Field(header.receiverVersion, 20),
                           "REC # / TYPE / VERS");
    AppendRinex3HeaderLine(out, Rinex3Field(header.antennaNumber, 20) + Rinex3Field(header.antennaType, 20),
                           "ANT # / TYPE");
    AppendRinex3HeaderLine(out,
                           FormatString("%14.4f%14.4f%14.4f", RinexMetresOrZero(header.x),
                                        RinexMetresOrZero(header.y), RinexMetresOrZero(header.z)),
                           "APPROX POSITION XYZ");
    AppendRinex3HeaderLine(
        out,
        FormatString("%14.4f%14.4f%14.4f", RinexMetresOrZero(header.antennaDeltaH),
                     RinexMetresOrZero(header.antennaDeltaE), RinexMetresOrZero(header.antennaDeltaN)),
        "ANTENNA: DELTA H/E/N");
    for (int system = 0; system < kRinexSystemCount; ++system) ObsTypeLines(out, header, system);
    AppendRinex3HeaderLine(out, "DBHZ", "SIGNAL STRENGTH UNIT");
    // An interval learned from epochs far apart may not fit, and none is known from one epoch.
    if (header.interval > 0.0 && FitsRinexInterval(header.interval))
        AppendRinex3HeaderLine(out, FormatString("%10.3f", header.interval), "INTERVAL");
    TimeLine(out, header.firstObs.calendar, "TIME OF FIRST OBS");
    TimeLine(out, header.lastObs.calendar, "TIME OF LAST OBS");
    // The phases are the receiver's own: no shift was applied, which a line with the system alone
    // says.
    for (int system = 0; system < kRinexSystemCount; ++system) {
        if (HasPhase(header, system))
            AppendRinex3HeaderLine(out, std::string(1, RinexSystemLetter(system)), "SYS / PHASE SHIFT");
    }
    if (!RinexObs305Types(header, kRinexGlonass).empty()) {
        GlonassSlotLines(out, header);
        // The receiver's code-phase biases are not known: the values are left blank.
        AppendRinex3HeaderLine(out, " C1C          C1P          C2C          C2P         ",
                               "GLONASS COD/PHS/BIS");
    }
    if (header.leapSeconds >= 0)
        AppendRinex3HeaderLine(out, FormatString("%6d", int(header.leapSeconds)), "LEAP SECONDS");
    AppendRinex3HeaderLine(out, "", "END OF HEADER");
    return WriteRinex3Text(obs, out);
}
