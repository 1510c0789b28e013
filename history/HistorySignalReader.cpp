#include "history/HistorySignalReader.h"

#include <cmath>
#include <utility>

#include "message/GnssSignalTable.h"
#include "message/GnssSystem.h"

HistorySignalReader::HistorySignalReader(const GlonassChannelTable& glonassChannels)
    : glonassChannels_(glonassChannels) {}

std::optional<double> HistorySignalReader::WavelengthM(const SignalMeasurement& signal) const {
    const GnssSignalRow& row = *signal.signal;
    if (row.carrierHz > 0) return kGnssSpeedOfLight / row.carrierHz;
    if (signal.system == GnssSystem::kGlonass) {
        const double wavelength = glonassChannels_.GetSlotWavelength(
            signal.prn, row.code[0] == '2' ? GlonassBand::G2 : GlonassBand::G1);
        if (wavelength > 0) return wavelength;
    }
    return std::nullopt;
}

std::vector<HistoryEpoch::Signal> HistorySignalReader::Read(const ReceiverMeasurements& measurements,
                                                            HistoryTime time) {
    // Time going back is another input: nothing carries over.
    if (lastEpoch_ && time < *lastEpoch_) Reset();
    std::vector<HistoryEpoch::Signal> signals;
    std::map<HistorySignalKey, Arc> arcs;
    for (const SignalMeasurement& measurement : measurements.bySignal) {
        if (measurement.signal == nullptr) continue;
        HistoryEpoch::Signal signal;
        signal.key.system = measurement.system;
        signal.key.prn = measurement.prn;
        signal.key.code = {measurement.signal->code[0], measurement.signal->code[1], '\0'};
        if (arcs.count(signal.key) != 0) continue;  // a second record of the same signal

        Arc arc{measurement.slipCount, time, time};
        const auto before = arcs_.find(signal.key);
        if (before != arcs_.end() && lastEpoch_ && before->second.seen == *lastEpoch_) {
            signal.slip = before->second.slipCount != measurement.slipCount;
            if (!signal.slip) arc.lockStart = before->second.lockStart;
        }
        arcs.emplace(signal.key, arc);

        if (measurement.cn0DbHz) signal.cn0DbHz = float(*measurement.cn0DbHz);
        signal.lockS = float(time - arc.lockStart);
        const std::optional<double> wavelength = WavelengthM(measurement);
        if (measurement.pseudorangeM && measurement.carrierPhaseCycles && wavelength) {
            const double cmp = *measurement.pseudorangeM - *measurement.carrierPhaseCycles * *wavelength;
            if (std::isfinite(cmp)) signal.codeMinusPhaseM = cmp;
        }
        signals.push_back(signal);
    }
    arcs_ = std::move(arcs);
    lastEpoch_ = time;
    return signals;
}

void HistorySignalReader::Reset() {
    arcs_.clear();
    lastEpoch_.reset();
}
