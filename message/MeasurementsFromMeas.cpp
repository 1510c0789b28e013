#include "message/MeasurementsFromMeas.h"

ReceiverMeasurements MeasurementsFromMeas(const CZephMEAS1B& meas) {
    ReceiverMeasurements measurements;
    MeasurementsFromMeas(meas, measurements);
    return measurements;
}

void StartMeasurementsEpoch(const CZephMEAS1B& meas, ReceiverMeasurements& measurements) {
    measurements.epoch.reset();
    measurements.observed = false;
    if (meas.GetTowMs() < kGpsMsPerWeek)
        measurements.epoch = GpsTime{int32_t(meas.GetTowMs()), int32_t(meas.GetWeek())};
}

void MeasurementsFromMeas(const CZephMEAS1B& meas, ReceiverMeasurements& measurements) {
    StartMeasurementsEpoch(meas, measurements);
    measurements.bySignal.resize(size_t(meas.GetNumMeasBlocks()));
    const bool phaseNeedsRange = meas.GetMeasForm() != 0;
    for (size_t index = 0; index < measurements.bySignal.size(); ++index) {
        const MeasBlock& block = meas.GetMeasBlock(int(index));
        // The frame's own constellation number: the same row ResolveSignal finds, without the detour.
        ReadMeasSignal(block, phaseNeedsRange, GnssSystemOfConstellation(block.GetConstType()),
                       GnssSignalOf(block.GetConstType(), block.GetMeasType()), measurements.bySignal[index]);
    }
}
