#include "gpsd/GpsdRawReport.h"

#include <cmath>
#include <vector>

#include "gpsd/GpsdJsonObject.h"
#include "gpsd/GpsdSatelliteNumbers.h"
#include "gpsd/GpsdTimeText.h"

namespace {

// RINEX's loss-of-lock indicator bit for a half-cycle ambiguity not yet resolved.
constexpr int kHalfCycleUnresolved = 2;

}  // namespace

std::string GpsdRawLine(const ReceiverState& state, const std::string& device) {
    const ReceiverMeasurements& measurements = state.measurements;
    if (!measurements.epoch) return {};
    const int64_t epochMs = GpsdGpsScaleMs(*measurements.epoch);
    const int64_t seconds = epochMs / 1000;
    std::vector<std::string> signals;
    for (const SignalMeasurement& signal : measurements.bySignal) {
        const auto numbers = GpsdNumbersOf(signal.system, signal.prn);
        if (!numbers || signal.signalCode.empty()) continue;
        GpsdJsonObject element;
        element.Integer("gnssid", numbers->gnssid).Integer("svid", numbers->svid);
        if (signal.cn0DbHz) element.Integer("snr", int64_t(std::lround(*signal.cn0DbHz)));
        element.Text("obs", "L" + signal.signalCode);
        if (signal.carrierPhaseCycles) element.Integer("lli", signal.halfCycleAdjusted ? 0 : kHalfCycleUnresolved);
        element.Fixed("carrierphase", signal.carrierPhaseCycles, 3)
            .Fixed("pseudorange", signal.pseudorangeM, 3)
            .Fixed("doppler", signal.dopplerHz, 3);
        signals.push_back(element.Close());
    }
    GpsdJsonObject raw("RAW");
    if (!device.empty()) raw.Text("device", device);
    raw.Integer("time", seconds).Integer("nsec", (epochMs - seconds * 1000) * 1'000'000);
    raw.Array("rawdata", signals);
    return raw.Line();
}
