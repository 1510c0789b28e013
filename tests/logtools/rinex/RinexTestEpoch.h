#pragma once
// A measurement epoch made by hand, as a receiver's decoder gives it, and the writers' view of it
// by Tessaview's rules (as a block log's, whose time the measurements carry).

#include <cmath>
#include <cstdint>

#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexEpochView.h"
#include "logtools/rinex/RinexObsWriter.h"
#include "logtools/rinex/TessaviewRinexPolicy.h"
#include "message/GnssSystem.h"
#include "message/GpsTime.h"
#include "message/MeasBlock.h"
#include "message/ReceiverMeasurements.h"

class RinexTestEpoch {
  public:
    RinexTestEpoch(int week, double seconds) { SetTime(week, seconds); }

    void SetTime(int week, double seconds) {
        measurements.epoch = GpsTime{int32_t(std::llround(seconds * 1000.0)), int32_t(week)};
    }

    // A signal of the system's measurement type (MeasType) with its range; the caller sets the
    // rest. The reference holds until the next Add.
    SignalMeasurement& Add(GnssSystem system, int prn, int type, double rangeM) {
        SignalMeasurement& signal = measurements.bySignal.emplace_back();
        signal.system = system;
        signal.prn = prn;
        signal.measurementType = type;
        signal.pseudorangeM = rangeM;
        ResolveSignal(signal);
        return signal;
    }

    // The view of the measurements as they stand: built anew, as every Add may move them.
    RinexEpochView& View(bool rinex211 = true) {
        BuildEpochFromBlockMeasurements(measurements, rinex211, view, TessaviewRinexPolicy());
        return view;
    }

    ReceiverMeasurements measurements;
    RinexEpochView view;
};

// The RINEX 2 strength digit a type's measurement gives it; -1 without a measurement or C/N0.
inline int StrengthOf(const RinexSatelliteView& sat, int type) {
    const SignalMeasurement* measurement = sat.byType[type];
    return measurement != nullptr && measurement->cn0DbHz ? CnoToStrengthIndex(float(*measurement->cn0DbHz))
                                                          : -1;
}
