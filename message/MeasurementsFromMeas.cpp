#include "message/MeasurementsFromMeas.h"

#include "message/CheckedNumber.h"
#include "message/GnssSignalTable.h"

namespace {

constexpr double kLargestRangeM = 1e8;
constexpr double kLargestPhaseCycles = 1e12;
constexpr double kLargestDopplerHz = 1e5;

// phaseNeedsRange: the packed forms send the phase relative to the range, so a phase without its
// range cannot be rebuilt, though the multi-system reading marks it present. Every member is set,
// in place: a pass over a log reuses the signals of the frame before.
void ReadSignal(const MeasBlock& block, bool phaseNeedsRange, SignalMeasurement& signal) {
    signal.system = GnssSystemOfConstellation(block.GetConstType());
    signal.prn = block.GetPRN();
    signal.channel = block.GetChannel();
    signal.measurementType = block.GetMeasType();
    // The frame's own constellation number: the same row ResolveSignal finds, without the detour.
    signal.signal = GnssSignalOf(block.GetConstType(), block.GetMeasType());
    signal.slipCount = block.GetSlipCount();
    signal.halfCycleAdjusted = block.GetHalfCycAdj() != 0;
    signal.phaseQualityLow = block.GetCarPhQual() != 0;
    signal.cn0DbHz = CheckedNumber(block.GetCN0(), 0, kLargestCn0DbHz);
    signal.pseudorangeM.reset();
    signal.carrierPhaseCycles.reset();
    signal.dopplerHz.reset();
    if (block.GetPrValid()) signal.pseudorangeM = CheckedNumber(block.GetPseudorange(), 0, kLargestRangeM);
    double phase = block.GetCarrierPhase();
    double doppler = block.GetDoppler();
    if (signal.signal != nullptr && signal.signal->decodedHz != signal.signal->carrierHz) {
        // On the signal's own carrier where the decoder scaled with a neighbouring band's.
        phase = GnssSignalPhase(*signal.signal, phase, block.GetPseudorange());
        doppler = GnssSignalDoppler(*signal.signal, doppler);
    }
    if (block.GetCpValid() && (block.GetPrValid() || !phaseNeedsRange))
        signal.carrierPhaseCycles = CheckedNumber(phase, -kLargestPhaseCycles, kLargestPhaseCycles);
    if (block.GetDpValid()) signal.dopplerHz = CheckedNumber(doppler, -kLargestDopplerHz, kLargestDopplerHz);
}

}  // namespace

ReceiverMeasurements MeasurementsFromMeas(const CZephMEAS1B& meas) {
    ReceiverMeasurements measurements;
    MeasurementsFromMeas(meas, measurements);
    return measurements;
}

void MeasurementsFromMeas(const CZephMEAS1B& meas, ReceiverMeasurements& measurements) {
    measurements.epoch.reset();
    measurements.observed = false;
    if (meas.GetTowMs() < kGpsMsPerWeek)
        measurements.epoch = GpsTime{int32_t(meas.GetTowMs()), int32_t(meas.GetWeek())};
    const int count = meas.GetNumMeasBlocks();
    measurements.bySignal.resize(size_t(count));
    for (int index = 0; index < count; ++index) {
        ReadSignal(meas.GetMeasBlock(index), meas.GetMeasForm() != 0, measurements.bySignal[size_t(index)]);
    }
}
