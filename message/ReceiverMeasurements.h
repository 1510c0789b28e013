#pragma once

#include <optional>
#include <string>
#include <vector>

#include "message/GnssSignalTable.h"
#include "message/GnssSystem.h"
#include "message/GpsTime.h"

// One satellite signal's raw measurement.
struct SignalMeasurement {
    GnssSystem system = GnssSystem::kUnknown;
    int prn = 0;
    int channel = 0;
    int measurementType = 0;  // the receiver's code
    // The signal table's row of the system and type (band, attribute, carriers, RTCM id), resolved
    // once where the measurement is made; null when the type names no signal.
    const GnssSignalRow* signal = nullptr;
    std::optional<double> pseudorangeM;
    std::optional<double> carrierPhaseCycles;  // on the signal's own carrier
    std::optional<double> dopplerHz;
    std::optional<double> cn0DbHz;
    int slipCount = 0;               // moves at each cycle slip
    bool halfCycleAdjusted = false;  // the half-cycle ambiguity is resolved
    bool phaseQualityLow = false;

    // RINEX 3 band and attribute, "1C"; empty when the signal has no row.
    std::string SignalCode() const {
        return signal == nullptr ? std::string() : std::string(signal->code, 2);
    }
};

// Looks the measurement's row up from its system and type, for a measurement made by hand.
inline void ResolveSignal(SignalMeasurement& measurement) {
    measurement.signal =
        GnssSignalOf(ConstellationOfGnssSystem(measurement.system), measurement.measurementType);
}

// The signals of one measurement frame and its epoch.
struct ReceiverMeasurements {
    std::optional<GpsTime> epoch;
    // The receiver reported a valid measurement, even one no signal was made of (a block log's
    // single-frequency entry); a reader whose signals alone tell it leaves this false.
    bool observed = false;
    std::vector<SignalMeasurement> bySignal;
};
