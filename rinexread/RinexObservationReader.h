#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One observed signal of an epoch as a RINEX file gives it. RINEX 2 types are read as RINEX 3
// codes (C1 -> 1C, P1 -> 1W, L1 -> 1C's phase, C2 -> 2X, P2 -> 2W, D1, S1 likewise; L2, D2, S2
// go with 2W when the file has P2, else with 2X; the whole table is in RinexObservationTypes.h).
// Blank fields are missing values.
struct RinexObservedSignal {
    char system = 'G';  // RINEX system letter: G R E C J S I
    int prn = 0;
    char code[3] = {};  // band and attribute, NUL-terminated: "1C"
    std::optional<double> pseudorangeM;
    std::optional<double> phaseCycles;
    std::optional<double> dopplerHz;
    std::optional<double> cn0DbHz;
    int lli = 0;  // the phase's loss-of-lock indicator, 0 when blank
    int strength = 0;  // signal strength digit 1-9 of the phase, else of the code; 0 when blank
};

struct RinexObservationEpoch {
    double gpsSeconds = 0;  // GPS time, seconds since 1980-01-06 (the file's time system turned to GPS)
    // Epoch flag; only 0 and 1 epochs carry observations. Events 2-5 come with no signals (their
    // time is the previous epoch's when the line leaves it blank); cycle-slip records (6) are read
    // over.
    int flag = 0;
    std::optional<double> clockOffsetS;
    std::vector<RinexObservedSignal> signals;
};

struct RinexObservationHeader {
    double version = 0;
    std::string markerName;
    std::optional<double> intervalS;
    std::optional<std::array<double, 3>> approxPositionXyzM;
    char fileSystem = 'G';  // the header's system letter, 'M' for mixed
    std::string timeSystem = "GPS";  // of the epochs in the file, before they are turned to GPS time
    // Per system letter, the signal codes its observation types give, in the header's order
    // (a RINEX 2 file's under each system the file may hold).
    std::vector<std::pair<char, std::vector<std::string>>> signalCodes;
    std::map<int, int> glonassFrequencyNumbers;  // slot -> frequency number (GLONASS SLOT / FRQ #)
};

// Reads a RINEX 2.10/2.11 or 3.0x observation file: plain, Compact RINEX 1/3, or either gzipped
// (told by the bytes, not the name). Streams: memory stays bounded whatever the file's length.
class RinexObservationReader {
  public:
    // Null with the reason in error when the file cannot be opened or its header not read.
    static std::unique_ptr<RinexObservationReader> Open(const std::string& path, std::string& error);
    virtual ~RinexObservationReader() = default;

    virtual const RinexObservationHeader& Header() const = 0;
    // The next epoch; false at the end or on a fault, which Error() then names (with its line).
    virtual bool Next(RinexObservationEpoch& epoch) = 0;
    virtual const std::string& Error() const = 0;
};
