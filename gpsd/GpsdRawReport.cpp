#include "gpsd/GpsdRawReport.h"

#include <cmath>
#include <string>
#include <vector>

#include "gpsd/GpsdJsonObject.h"
#include "gpsd/GpsdSatelliteNumbers.h"
#include "gpsd/GpsdTimeText.h"

namespace {

// RINEX's loss-of-lock indicator bits.
constexpr int kLockLost = 1;             // a cycle slip is possible since the last epoch
constexpr int kHalfCycleUnresolved = 2;  // the receiver marks the phase unreliable

}  // namespace

std::string GpsdRawReporter::Lines(const ReceiverState& state, const std::string& device) {
    const ReceiverMeasurements& measurements = state.measurements;
    if (!measurements.epoch) return {};
    const int64_t epochMs = *GpsdUtcMs(measurements.epoch, state.fix.leapSeconds);
    const int64_t gpsMs =
        int64_t(measurements.epoch->week) * kGpsMsPerWeek + measurements.epoch->millisecondsOfWeek;
    const bool timeWentBack = lastEpochMs_ && gpsMs < *lastEpochMs_;
    lastEpochMs_ = gpsMs;
    std::map<SignalKey, PhaseArc> arcs;
    std::vector<std::string> elements;
    for (const SignalMeasurement& signal : measurements.bySignal) {
        const auto numbers = GpsdNumbersOf(signal.system, signal.prn);
        if (!numbers || signal.signal == nullptr) continue;
        const std::string code = signal.SignalCode();
        GpsdJsonObject element;
        element.Integer("gnssid", numbers->gnssid).Integer("svid", numbers->svid);
        if (signal.cn0DbHz) element.Integer("snr", int64_t(std::lround(*signal.cn0DbHz)));
        element.Text("obs", "L" + code);
        if (signal.carrierPhaseCycles) {
            const SignalKey key{signal.system, signal.prn, code};
            const auto last = lastArcs_.find(key);
            const bool lockLost =
                last == lastArcs_.end() || last->second.slipCount != signal.slipCount || timeWentBack;
            const PhaseArc& arc = arcs[key] = {signal.slipCount, lockLost ? gpsMs : last->second.startMs};
            element
                .Integer("lli",
                         (lockLost ? kLockLost : 0) | (signal.phaseQualityLow ? kHalfCycleUnresolved : 0))
                .Integer("locktime", gpsMs - arc.startMs);
        }
        element.Fixed("carrierphase", signal.carrierPhaseCycles, 3)
            .Fixed("pseudorange", signal.pseudorangeM, 3)
            .Fixed("doppler", signal.dopplerHz, 3);
        elements.push_back(element.Close());
    }
    lastArcs_ = std::move(arcs);

    const int64_t seconds = epochMs / 1000;
    const auto header = [&] {
        GpsdJsonObject raw("RAW");
        if (!device.empty()) raw.Text("device", device);
        raw.Integer("time", seconds).Integer("nsec", (epochMs - seconds * 1000) * 1'000'000);
        return raw;
    };
    // A line's bytes beside its elements and the commas between them.
    const size_t frameBytes = header().Array("rawdata", {}).Line().size();

    std::string lines;
    std::vector<std::string> part;
    size_t partBytes = frameBytes;
    for (std::string& element : elements) {
        const size_t comma = part.empty() ? 0 : 1;
        if (!part.empty() && partBytes + comma + element.size() > kGpsdMaxReportBytes) {
            lines += header().Array("rawdata", part).Line();
            part.clear();
            partBytes = frameBytes;
        }
        partBytes += (part.empty() ? 0 : 1) + element.size();
        part.push_back(std::move(element));
    }
    return lines + header().Array("rawdata", part).Line();
}
