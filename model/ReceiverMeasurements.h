#pragma once

#include <optional>
#include <string>
#include <vector>

#include "message/GpsTime.h"
#include "model/GnssSystem.h"

// One satellite signal's raw measurement.
struct SignalMeasurement {
    GnssSystem system = GnssSystem::kUnknown;
    int prn = 0;
    int channel = 0;
    int measurementType = 0;  // the receiver's code
    std::string signalCode;   // RINEX 3 band and attribute, "1C"; empty when it has none
    std::optional<double> pseudorangeM;
    std::optional<double> carrierPhaseCycles;  // on the signal's own carrier
    std::optional<double> dopplerHz;
    std::optional<double> cn0DbHz;
    int slipCount = 0;               // moves at each cycle slip
    bool halfCycleAdjusted = false;  // the half-cycle ambiguity is resolved
    bool phaseQualityLow = false;
};

// The signals of the last measurement frame and its epoch.
struct ReceiverMeasurements {
    std::optional<GpsTime> epoch;
    std::vector<SignalMeasurement> bySignal;
};
