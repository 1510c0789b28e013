#include "logtools/rinex/RinexEpochView.h"

#include <algorithm>
#include <iterator>

namespace {

// The value each type reads of its measurement, by RinexObsType code.
using Field = std::optional<double> SignalMeasurement::*;
constexpr Field kFields[kObsD2 + 1] = {
    &SignalMeasurement::pseudorangeM,        // C1
    &SignalMeasurement::pseudorangeM,        // C2
    &SignalMeasurement::carrierPhaseCycles,  // L1
    &SignalMeasurement::carrierPhaseCycles,  // L2
    &SignalMeasurement::pseudorangeM,        // P2
    &SignalMeasurement::pseudorangeM,        // P1
    &SignalMeasurement::dopplerHz,           // D1
    &SignalMeasurement::dopplerHz,           // D2
};

}  // namespace

std::optional<double> RinexSatelliteView::Value(int type) const {
    const SignalMeasurement* measurement = byType[type];
    return measurement == nullptr ? std::nullopt : measurement->*kFields[type];
}

unsigned RinexSatelliteView::PresentTypes() const {
    unsigned types = 0;
    for (int type = 0; type <= kObsD2; ++type) {
        if (Value(type)) types |= 1u << type;
    }
    return types;
}

bool RinexSatelliteView::HasSignal() const {
    return std::any_of(std::begin(bySlot), std::end(bySlot),
                       [](const SignalMeasurement* measurement) { return measurement != nullptr; });
}

bool RinexSatelliteView::Observed() const {
    const bool dualFrequency = key.system != kRinexSbas;
    return byType[kObsC1] != nullptr || Value(kObsL1) ||
           (dualFrequency && (byType[kObsC2] != nullptr || Value(kObsL2))) || HasSignal();
}

bool RinexViewFiling::Take(const ReceiverMeasurements& measurements, const Rules& rules) {
    const size_t count = measurements.bySignal.size();
    bool same = filed_ && measurements.bySignal.data() == storage_ && rules == rules_;
    if (layout_.size() != count) {
        same = false;
        layout_.resize(count);
    }
    for (size_t i = 0; i < count; ++i) {
        const SignalMeasurement& measurement = measurements.bySignal[i];
        const Signal signal{measurement.signal,           measurement.prn,
                            measurement.measurementType,  measurement.system,
                            measurement.pseudorangeM.has_value(), measurement.carrierPhaseCycles.has_value()};
        if (!(signal == layout_[i])) {
            same = false;
            layout_[i] = signal;
        }
    }
    storage_ = measurements.bySignal.data();
    rules_ = rules;
    filed_ = same;
    return same;
}
