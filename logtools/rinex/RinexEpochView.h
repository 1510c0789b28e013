#pragma once
// The writers' view of one measurement epoch: its time and mark, and its satellites in list order
// (G, R, S, C, E, J, each by number), each naming the measurements its RINEX 2 types and its
// RINEX 3 signals take their values from. The values stay in the measurements, which must outlive
// every use of the view; nothing is copied.

#include <cstdint>
#include <optional>
#include <vector>

#include "logtools/rinex/RinexTypes.h"
#include "logtools/rinex/SortedVectorMap.h"
#include "message/GnssSignalTable.h"
#include "message/ReceiverMeasurements.h"

// One satellite of the epoch. Every measurement named has a range.
struct RinexSatelliteView {
    SatelliteKey key;
    // By RinexObsType code, null when none: C1, C2, P1 and P2 give the measurement's range, L1 and
    // L2 its phase, D1 and D2 its Doppler. L1 and D1 (L2 and D2) are one measurement, whose slip
    // counter and C/N0 the phase's digits come from.
    const SignalMeasurement* byType[kObsD2 + 1] = {};
    // RINEX 3 only: by the slot of its system's code, null when none.
    const SignalMeasurement* bySlot[kGnssMaxSignalSlots] = {};

    // The value of a type, when the satellite has one.
    std::optional<double> Value(int type) const;
    // The types with a value, as bits by RinexObsType code.
    unsigned PresentTypes() const;
    bool HasSignal() const;
    // RINEX 2 keeps a satellite with a code or phase on either frequency (SBAS on its only one),
    // RINEX 3 one with a signal: the epoch lists no other.
    bool Observed() const;
};

// What a view's satellites were filed from besides the values: the measurements' storage, each
// signal's system, number, type, row and which of its range and phase it has, and the rules the
// fill took. Measurements laid out alike in the same storage are filed alike, so a run of frames
// alike is filed once.
class RinexViewFiling {
  public:
    // The rules of a fill: the program's reading of the measurements and the output's choices.
    struct Rules {
        unsigned constellations = 0;
        bool qzssPrnsAsQzss = false;
        bool rinex211 = false;
        bool allSignals = false;

        bool operator==(const Rules&) const = default;
    };

    // Takes the layout of measurements under rules; true when the view holds their filing already
    // (the last one Filed, of the same layout). On false the caller files them and calls Filed.
    bool Take(const ReceiverMeasurements& measurements, const Rules& rules);
    // The view now holds the filing of the layout taken last; observes: its signals alone make the
    // epoch count as observed.
    void Filed(bool observes) {
        filed_ = true;
        observes_ = observes;
    }
    // The view's satellites were changed otherwise.
    void Forget() { filed_ = false; }
    bool Observes() const { return observes_; }

  private:
    struct Signal {
        const GnssSignalRow* row;
        int prn;
        int measurementType;
        GnssSystem system;
        bool range;
        bool phase;

        bool operator==(const Signal&) const = default;
    };

    std::vector<Signal> layout_;
    const SignalMeasurement* storage_ = nullptr;
    Rules rules_;
    bool filed_ = false;
    bool observes_ = false;
};

struct RinexEpochView {
    uint16_t week = 0;
    double seconds = 0.0;  // 0 <= seconds < 604800
    bool hasObservations = false;
    SortedVectorMap<SatelliteKey, RinexSatelliteView> satellites;
    RinexViewFiling filing;
};
