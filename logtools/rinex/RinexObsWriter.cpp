#include "logtools/rinex/RinexObsWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "logtools/rinex/RinexEpochFilter.h"
#include "logtools/rinex/RinexHeaderFields.h"
#include "logtools/rinex/RinexObsValue.h"
#include "logtools/rinex/RinexTime.h"
#include "message/GpsTime.h"
#include "message/TextHelpers.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr int kSatellitesPerLine = 12;
constexpr size_t kContinuationIndent = 32;
constexpr int kValuesPerLine = 5;
constexpr size_t kValueWidth = 16;

struct ListedSatellite {
    SatObservation* observation;
    bool dualFrequency;  // SBAS has the first frequency only
    char letter;
    int number;  // as listed, 1..99
};

const char* TypeName(int type) {
    static const char* const kNames[] = {"C1", "C2", "L1", "L2", "P2", "P1", "D1", "D2"};
    return kNames[type];
}

// The header's types in code order; C2 exists in RINEX 2.11 only.
std::vector<int> WrittenTypes(const RinexHeaderInfo& header) {
    const bool rinex210 = header.version < 2.105;
    std::vector<int> types;
    for (const int type : header.obsTypes) {
        if (type < kObsC1 || type > kObsD2) continue;
        if (type == kObsC2 && rinex210) continue;
        types.push_back(type);
    }
    return types;
}

bool WriteHeaderTime(FILE* obs, const RinexCalendar& time, const char* label) {
    return PrintTextMode(obs, "%6d%6d%6d%6d%6d%13.7lf%5cGPS%9c%20s\n", time.year, time.month, time.day,
                         time.hour, time.minute, time.seconds, ' ', ' ', label);
}

// Satellites with C1, in list order (G, R, S, C, E, J). With ephemeris-only, every system but SBAS
// keeps the satellites of its ephemeris set. Ids that RINEX 2 cannot show in two digits are left out.
std::vector<ListedSatellite> CollectSatellites(const RinexHeaderInfo& header, RinexEpoch& epoch,
                                               const RinexObsOptions& options) {
    std::vector<ListedSatellite> listed;
    for (int system = 0; system < kRinexSystemCount; ++system) {
        const std::set<int>* ephemeris = options.ephemerisOnly ? header.Ephemeris(system) : nullptr;
        for (auto& [key, observation] : epoch.Map(system)) {
            if (!observation.c1.present) continue;
            if (ephemeris != nullptr && ephemeris->count(key.number) == 0) continue;
            const int number = RinexListedNumber(key);
            if (number == 0) continue;
            listed.push_back({&observation, system != kRinexSbas, RinexSystemLetter(system), number});
        }
    }
    return listed;
}

void AppendSatelliteId(std::string& text, char letter, int number) {
    text += letter;
    text += number >= 10 ? static_cast<char>('0' + number / 10) : ' ';
    text += static_cast<char>('0' + number % 10);
}

void AppendEpochLine(std::string& text, const RinexEpoch& epoch, const std::vector<ListedSatellite>& listed) {
    RinexCalendar time;
    RinexGpsToCalendar(epoch.week, epoch.seconds, time);
    text += kLineEnd;
    text += FormatString("%3.2d%3d%3d%3d%3d%11.7lf%3d%3d", time.year % 100, time.month, time.day, time.hour,
                         time.minute, time.seconds, 0, static_cast<int>(listed.size()));
    for (size_t i = 0; i < listed.size(); ++i) {
        if (i > 0 && i % kSatellitesPerLine == 0) {
            text += kLineEnd;
            text.append(kContinuationIndent, ' ');
        }
        AppendSatelliteId(text, listed[i].letter, listed[i].number);
    }
}

// The loss-of-lock digit of a phase: 1 when its slip counter moved since the phase last written
// and that was one interval before now, as the epoch filter counts it (a move across a gap is not
// flagged). Absence forgets.
int UpdatePhaseMemory(bool present, uint8_t slipCount, uint8_t& lastSlipCount, double& lastTime, double now,
                      double interval) {
    if (!present) {
        lastSlipCount = 0;
        lastTime = 0.0;
        return 0;
    }
    int digit = 0;
    if (slipCount != lastSlipCount &&
        RinexEpochFilter::FollowsByOneInterval(GetTowDifference(lastTime, now), interval)) {
        digit = 1;
    }
    lastSlipCount = slipCount;
    lastTime = now;
    return digit;
}

void UpdateLossOfLock(SatObservation& sat, bool dualFrequency, double now, double interval) {
    sat.l1LossOfLock = UpdatePhaseMemory(sat.l1.present, sat.l1SlipCount, sat.l1LastSlipCount, sat.l1LastTime,
                                         now, interval);
    if (dualFrequency) {
        sat.l2LossOfLock = UpdatePhaseMemory(sat.l2.present, sat.l2SlipCount, sat.l2LastSlipCount,
                                             sat.l2LastTime, now, interval);
    }
}

// A delta too wide for its field is written as none.
double MetresOrZero(double metres) { return FitsRinexMetres(metres) ? metres : 0.0; }

void AppendBlank(std::string& text) { text.append(kValueWidth, ' '); }

void AppendCode(std::string& text, const RinexValue& value, bool allowed) {
    if (allowed && value.present && AppendObsValue(text, value.value)) {
        text += "  ";
    } else {
        AppendBlank(text);
    }
}

void AppendWithDigits(std::string& text, const RinexValue& value, bool allowed, int lossOfLock,
                      int strength) {
    if (allowed && value.present && AppendObsValue(text, value.value)) {
        text += static_cast<char>('0' + std::clamp(lossOfLock, 0, 9));
        text += static_cast<char>('0' + std::clamp(strength, 0, 9));
    } else {
        AppendBlank(text);
    }
}

void AppendObservation(std::string& text, const SatObservation& sat, int type, bool dual, bool doppler) {
    switch (type) {
        case kObsC1:
            AppendCode(text, sat.c1, true);
            break;
        case kObsC2:
            AppendCode(text, sat.c2, dual);
            break;
        case kObsL1:
            AppendWithDigits(text, sat.l1, true, sat.l1LossOfLock, sat.l1Strength);
            break;
        case kObsL2:
            AppendWithDigits(text, sat.l2, dual, sat.l2LossOfLock, sat.l2Strength);
            break;
        case kObsP2:
            AppendCode(text, sat.p2, dual);
            break;
        case kObsP1:
            AppendCode(text, sat.p1, dual);
            break;
        case kObsD1:
            AppendWithDigits(text, sat.d1, doppler, sat.l1LossOfLock, sat.l1Strength);
            break;
        case kObsD2:
            AppendWithDigits(text, sat.d2, dual && doppler, sat.l2LossOfLock, sat.l2Strength);
            break;
    }
}

}  // namespace

char RinexSystemLetter(int system) {
    constexpr char kLetters[] = {'G', 'R', 'S', 'C', 'E', 'J'};
    return system >= 0 && system < kRinexSystemCount ? kLetters[system] : '?';
}

int RinexListedNumber(const SatelliteKey& key) {
    constexpr int kSbasNumberOffset = 100;
    const int number = key.system == kRinexSbas ? key.number - kSbasNumberOffset : key.number;
    return number >= 1 && number <= 99 ? number : 0;
}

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
    ok = ok && PrintTextMode(obs, "%14.4lf%14.4lf%14.4lf%18c%20s\n", MetresOrZero(header.antennaDeltaH),
                             MetresOrZero(header.antennaDeltaE), MetresOrZero(header.antennaDeltaN), ' ',
                             "ANTENNA: DELTA H/E/N");
    ok = ok && PrintTextMode(obs, "%6d%6d%48c%20s\n", header.wavelengthFactorL1, header.wavelengthFactorL2,
                             ' ', "WAVELENGTH FACT L1/2");

    const std::vector<int> types = WrittenTypes(header);
    std::string typeList;
    for (const int type : types) typeList += FormatString("    %2s", TypeName(type));
    ok = ok && PrintTextMode(obs, "%6d%-54s%20s\n", static_cast<int>(types.size()), typeList.c_str(),
                             "# / TYPES OF OBSERV ");

    // An interval learned from epochs far apart may not fit: it is then written as unknown.
    const double interval = FitsRinexInterval(header.interval) ? header.interval : 0.0;
    ok = ok && PrintTextMode(obs, "%10.3lf%50c%20s\n", interval, ' ', "INTERVAL            ");
    ok = ok && WriteHeaderTime(obs, header.firstObs.calendar, "TIME OF FIRST OBS   ");
    ok = ok && WriteHeaderTime(obs, header.lastObs.calendar, "TIME OF LAST OBS    ");
    // No line end: the first epoch line begins with its own.
    ok = ok && PrintTextMode(obs, "%60c%20s", ' ', "END OF HEADER       ");
    return ok;
}

bool WriteObsEpoch(FILE* obs, const RinexHeaderInfo& header, RinexEpoch& epoch,
                   const RinexObsOptions& options) {
    const std::vector<ListedSatellite> listed = CollectSatellites(header, epoch, options);
    if (listed.empty()) return true;

    const std::vector<int> types = WrittenTypes(header);
    const size_t recordLines = (types.size() + kValuesPerLine - 1) / kValuesPerLine;
    std::string text;
    text.reserve(128 + listed.size() * (8 + recordLines * 2 + types.size() * kValueWidth));

    // The whole epoch is built first and written at once.
    AppendEpochLine(text, epoch, listed);
    for (const ListedSatellite& entry : listed) {
        SatObservation& sat = *entry.observation;
        const bool dual = entry.dualFrequency;
        UpdateLossOfLock(sat, dual, epoch.seconds, header.interval);
        for (size_t i = 0; i < types.size(); ++i) {
            if (i % kValuesPerLine == 0) text += kLineEnd;
            AppendObservation(text, sat, types[i], dual, options.doppler);
        }
    }
    return std::fwrite(text.data(), 1, text.size(), obs) == text.size();
}

bool FinishObsFile(FILE* obs) { return WriteTextMode(obs, "\n"); }
