#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "message/GnssSystem.h"
#include "model/ReceiverFix.h"

// Seconds since the GPS epoch (1980-01-06 00:00 GPS time), continuous over week roll-overs.
using HistoryTime = double;

// A signal: system, satellite and RINEX 3 band and attribute ("1C").
struct HistorySignalKey {
    GnssSystem system = GnssSystem::kUnknown;
    int prn = 0;
    std::array<char, 3> code{};  // NUL-terminated
    auto operator<=>(const HistorySignalKey&) const = default;
};

struct HistorySatelliteKey {
    GnssSystem system = GnssSystem::kUnknown;
    int prn = 0;
    auto operator<=>(const HistorySatelliteKey&) const = default;
};

enum class SignalQuantity { kCn0DbHz, kCodeMinusPhaseM, kLockS };
enum class FixQuantity { kEastM, kNorthM, kUpM, kHdop, kVdop, kPdop, kSatellitesUsed, kClockBiasM };

// The values of one bucket of a series over [start, end).
struct HistoryBucket {
    HistoryTime start = 0;
    HistoryTime end = 0;
    float min = 0;
    float max = 0;
    float mean = 0;
    uint32_t count = 0;
};

struct HistorySignalEvent {
    HistoryTime time = 0;
    enum class Kind { kSlip, kLossOfLock } kind = Kind::kSlip;
};

struct HistorySkySample {
    HistoryTime time = 0;
    float azimuthDeg = 0;
    float elevationDeg = 0;
    std::optional<float> cn0DbHz;
};

struct HistoryFixSample {
    HistoryTime time = 0;
    double eastM = 0, northM = 0, upM = 0;
    SolutionKind kind = SolutionKind::kNone;
};

struct HistoryReference {
    double latitudeDeg = 0, longitudeDeg = 0, heightM = 0;  // WGS 84, ellipsoidal height
    bool isBasePosition = false;
};

// One epoch as the history takes it. A value not given is missing, never 0.
struct HistoryEpoch {
    HistoryTime time = 0;
    struct Signal {
        HistorySignalKey key;
        std::optional<float> cn0DbHz;
        // Pseudorange minus phase in metres. Double: with the phase's whole cycles it is as large as
        // the range. The store keeps it from the start of each arc (lock, slip or loss of lock), so
        // its series shows the code's multipath and the ionosphere's drift around 0.
        std::optional<double> codeMinusPhaseM;
        std::optional<float> lockS;            // time locked
        bool slip = false;                     // a cycle slip since the epoch before
    };
    struct Satellite {
        HistorySatelliteKey key;
        std::optional<float> azimuthDeg, elevationDeg;
    };
    std::vector<Signal> signals;  // the signals tracked at this epoch; one missing lost its lock
    std::vector<Satellite> satellites;
    struct Fix {
        double latitudeDeg = 0, longitudeDeg = 0, heightM = 0;
        SolutionKind kind = SolutionKind::kNone;
        std::optional<int> satellitesUsed;
        std::vector<std::pair<GnssSystem, int>> usedPerSystem;
        std::optional<float> hdop, vdop, pdop;
        std::optional<double> clockBiasM;
    };
    std::optional<Fix> fix;
};
