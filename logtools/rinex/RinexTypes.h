#pragma once
// The records a RINEX conversion works on: the job, the result codes, the header record, and how
// an epoch's satellites and observation types are named.

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "message/GnssSystemNumbers.h"

enum RinexResult : int {
    RINEX_RESULT_COMPLETED = 1,
    RINEX_RESULT_FILE_DONE = 2,
    RINEX_RESULT_FORM_INVALID = 3,
    RINEX_RESULT_SCREEN_VALUES = 4,
    RINEX_RESULT_CANCELLED = 5,
    RINEX_RESULT_NO_HEADER = 6,
    RINEX_RESULT_NO_OBSERVATIONS = 7,
    RINEX_RESULT_OBS_FILE_ERROR = 8,
    RINEX_RESULT_NAV_FILE_ERROR = 9,
    RINEX_RESULT_GLONASS_FILE_ERROR = 10,
    RINEX_RESULT_NO_LEAP_SECONDS = 11,
    RINEX_RESULT_FAILED = 12,  // a fault inside the conversion ended it; its text came as a notice
};

class RinexProgramPolicy;

// Tessaview's conversion rules and decoders, which a job follows unless it is given another
// program's.
std::shared_ptr<const RinexProgramPolicy> TessaviewRinexProgram();

// Longest marker name a RINEX header holds.
inline constexpr size_t kRinexMarkerNameLength = 60;

// A job's start or end: GPS week + seconds of week x 1e-6.
inline double RinexJobTime(double week, double secondsOfWeek) { return week + secondsOfWeek * 0.000001; }

// What a job writes beyond the 2.10/2.11 choice: RINEX 3.05, its file names and compression.
struct RinexOutputStyle {
    bool rinex305 = false;        // set: RINEX 3.05, which wins over RinexJobParams::rinex211
    bool shortNames = false;      // 3.05 only: the 8.3-style names in place of the IGS long names
    bool hatanaka = false;        // the observation file as Compact RINEX
    bool gzip = false;            // every file gzipped (".gz")
    std::string country = "XXX";  // the long names' country code
};

// The whole job of one conversion. The caller fills it and keeps it alive until the result.
struct RinexJobParams {
    // The program whose rules the job follows and whose decoders read the log; never null.
    std::shared_ptr<const RinexProgramPolicy> program = TessaviewRinexProgram();
    FILE* input = nullptr;        // opened "rb" by the caller; the engine closes it on every way out
    std::string outputDirectory;  // ends with a path separator
    // The input file's name up to its first '.' (Tessaview) or whole (Obsforge); output files are
    // named by its first four characters.
    std::string inputTitle;
    std::string markerName;      // at most 60 characters
    double antennaHeight = 0.0;  // m above the marker
    bool rinex211 = false;       // set: RINEX 2.11, which a job asks for
    RinexOutputStyle style;
    bool useDefaultAntenna = true;
    std::string antennaType;  // at most 20 characters
    bool intervalSet = false;
    uint32_t interval = 0;  // s
    // GPS week + seconds of week x 1e-6 (week 1600 at 345600 s is 1600.3456).
    bool startSet = false;
    double start = 0.0;
    bool endSet = false;
    double end = 0.0;
    bool ephemerisOnly = false;  // write only satellites with a navigation message in the log
    bool doppler = false;        // write D1 and D2 when available
    bool receiverTimeFrame = false;
    // Packed +-DDDMMSS.sss (degrees x 10000 + minutes x 100 + seconds, sign of the whole).
    bool markerPositionSet = false;
    double markerLatitude = 0.0;
    double markerLongitude = 0.0;
    double markerHeight = 0.0;  // m
    // Approximate position written when neither the job nor the log gives one: signed decimal
    // degrees (north and east positive) and ellipsoidal height in metres.
    double defaultLatitude = 37.3861;
    double defaultLongitude = -122.0839;
    double defaultHeight = 30.0;
};

// QZSS PRNs 193-197 as the numbers 1-5 that RINEX 2 lists them under ("J01"); any other number
// as it is.
inline int RinexQzssNumber(int number) { return number >= 193 && number <= 197 ? number - 192 : number; }

// Orders by system first, then by number.
struct SatelliteKey {
    uint8_t number = 0;  // GPS PRN, GLONASS slot, SBAS PRN, BeiDou, Galileo or QZSS number
    uint8_t system = kRinexGps;

    // System and number as one whole number, so a comparison is a single test.
    uint16_t Ordinal() const { return uint16_t(system << 8 | number); }

    friend bool operator<(const SatelliteKey& a, const SatelliteKey& b) { return a.Ordinal() < b.Ordinal(); }
    friend bool operator==(const SatelliteKey& a, const SatelliteKey& b) {
        return a.Ordinal() == b.Ordinal();
    }
};

// Observation type codes, in the order of every header and record.
enum RinexObsType : int {
    kObsC1 = 0,
    kObsC2 = 1,
    kObsL1 = 2,
    kObsL2 = 3,
    kObsP2 = 4,
    kObsP1 = 5,
    kObsD1 = 6,
    kObsD2 = 7,
};

// What the header scan learns from one measurement message: its time, whether it counts as
// observed, and each satellite with C1 and the types it carries, as bits by RinexObsType code
// (every type present, before the job's frequency and Doppler choices), in list order.
struct RinexEpochPresence {
    struct Satellite {
        SatelliteKey key;
        unsigned types = 0;
        // RINEX 3 only: the signals with a range, a phase, a Doppler and a C/N0, as bits by slot.
        uint16_t ranges = 0, phases = 0, dopplers = 0, strengths = 0;
    };
    uint16_t week = 0;
    double seconds = 0.0;
    bool hasObservations = false;
    std::vector<Satellite> satellites;
};

struct RinexCalendar {
    int year = 0;  // four digits
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    double seconds = 0.0;
};

// A GPS time of an observation: full week and seconds of week, and its calendar form.
struct RinexObsTime {
    int week = 0;
    double seconds = 0.0;
    RinexCalendar calendar;
};

struct RinexHeaderInfo {
    double version = 2.11;
    std::string program;  // 20 characters each unless noted
    std::string runBy;
    std::string date;
    std::string comment;     // 60
    std::string markerName;  // 60
    std::string observer;
    std::string agency;  // 40
    std::string receiverNumber;
    std::string receiverType;
    std::string receiverVersion;
    std::string antennaNumber;
    std::string antennaType;

    // Approximate position.
    double latitude = 0.0;   // rad
    double longitude = 0.0;  // rad
    double height = 0.0;     // m, ellipsoidal
    double x = 0.0, y = 0.0, z = 0.0;

    double antennaDeltaH = 0.0, antennaDeltaE = 0.0, antennaDeltaN = 0.0;
    int wavelengthFactorL1 = 1;
    int wavelengthFactorL2 = 1;

    std::set<int> gpsObserved;
    std::set<int> glonassObserved;
    std::set<int> sbasObserved;
    std::set<int> beidouObserved;
    std::set<int> galileoObserved;
    std::set<int> qzssObserved;
    std::set<int> gpsEphemeris;
    std::set<int> glonassEphemeris;
    std::set<int> beidouEphemeris;
    std::set<int> galileoEphemeris;
    std::set<int> qzssEphemeris;
    std::set<int> obsTypes;  // RinexObsType codes

    double interval = 0.0;  // s
    bool intervalKnown = false;
    RinexObsTime firstObs;
    RinexObsTime lastObs;

    double ionAlpha[4] = {};
    double ionBeta[4] = {};
    double utcA0 = 0.0;
    double utcA1 = 0.0;
    int32_t utcRefTime = 0;  // s
    int16_t utcRefWeek = 0;
    int16_t leapSeconds = -1;           // -1 = unknown
    double glonassTauC = 0.0;           // s
    int32_t glonassFrequency[25] = {};  // by slot 1..24; 0 when unknown
    // RINEX 3 navigation headers: the GPS almanac's leap-second change and the GLONASS almanac's
    // time record.
    bool leapChangeKnown = false;
    int16_t leapSecondsAfterChange = 0;  // delta t LSF
    int16_t leapChangeWeek = 0;          // WN LSF, full week
    int16_t leapChangeDay = 0;           // DN, 1..7
    bool glonassTimeKnown = false;
    double glonassTauGps = 0.0;  // s
    int glonassDayNumber = 0;    // NA, day in the four-year interval
    int glonassFourYears = 0;    // N4, four-year interval from 1996

    bool positionKnown = false;
    bool ionoUtcKnown = false;

    // RINEX 3: per RinexSystem the signals seen with a range, a phase, a Doppler and a C/N0
    // (bits by slot), and the channel of each GLONASS slot observed, as its measurements were
    // read with.
    struct SignalsSeen {
        uint16_t ranges = 0, phases = 0, dopplers = 0, strengths = 0;
    };
    std::array<SignalsSeen, kRinexSystemCount> signalsSeen;
    std::map<int, int> glonassSlotChannels;

    // The sets of a RinexSystem code (SBAS has no ephemeris set: it is never filtered).
    std::set<int>& Observed(int system) { return this->*kObserved[system]; }
    const std::set<int>& Observed(int system) const { return this->*kObserved[system]; }
    std::set<int>* Ephemeris(int system) {
        return kEphemeris[system] == nullptr ? nullptr : &(this->*kEphemeris[system]);
    }
    const std::set<int>* Ephemeris(int system) const {
        return kEphemeris[system] == nullptr ? nullptr : &(this->*kEphemeris[system]);
    }

  private:
    using SetMember = std::set<int> RinexHeaderInfo::*;
    static constexpr SetMember kObserved[kRinexSystemCount] = {
        &RinexHeaderInfo::gpsObserved,    &RinexHeaderInfo::glonassObserved, &RinexHeaderInfo::sbasObserved,
        &RinexHeaderInfo::beidouObserved, &RinexHeaderInfo::galileoObserved, &RinexHeaderInfo::qzssObserved};
    static constexpr SetMember kEphemeris[kRinexSystemCount] = {&RinexHeaderInfo::gpsEphemeris,
                                                                &RinexHeaderInfo::glonassEphemeris,
                                                                nullptr,
                                                                &RinexHeaderInfo::beidouEphemeris,
                                                                &RinexHeaderInfo::galileoEphemeris,
                                                                &RinexHeaderInfo::qzssEphemeris};
};
