#pragma once

#include "message/CZephMEAS1B.h"
#include "message/CheckedNumber.h"
#include "message/GnssSignalTable.h"
#include "message/GnssSystem.h"
#include "message/MeasBlock.h"
#include "message/ReceiverMeasurements.h"

// The signals of a decoded measurement frame, each value checked, each with its signal table row.
// The records' systems are numbered as GnssSystemOfConstellation reads them: the multi-system
// reading's, or the views' decoders', which store GPS, GLONASS and SBAS only.
ReceiverMeasurements MeasurementsFromMeas(const CZephMEAS1B& meas);
// The same into measurements, whose storage a pass over a whole log reuses frame after frame.
void MeasurementsFromMeas(const CZephMEAS1B& meas, ReceiverMeasurements& measurements);

// The frame's time, and no signal observed yet: what the measurements take of the header.
void StartMeasurementsEpoch(const CZephMEAS1B& meas, ReceiverMeasurements& measurements);

// One record's signal, every member set in place. system and row are the record's own
// (GnssSystemOfConstellation and GnssSignalOf of its numbers), found by the caller, who may know
// them already. phaseNeedsRange: the packed forms send the phase relative to the range, so a phase
// without its range cannot be rebuilt, though the multi-system reading marks it present.
inline void ReadMeasSignal(const MeasBlock& block, bool phaseNeedsRange, GnssSystem system,
                           const GnssSignalRow* row, SignalMeasurement& signal) {
    constexpr double kLargestRangeM = 1e8;
    constexpr double kLargestPhaseCycles = 1e12;
    constexpr double kLargestDopplerHz = 1e5;
    signal.system = system;
    signal.prn = block.GetPRN();
    signal.channel = block.GetChannel();
    signal.measurementType = block.GetMeasType();
    signal.signal = row;
    signal.slipCount = block.GetSlipCount();
    signal.halfCycleAdjusted = block.GetHalfCycAdj() != 0;
    signal.phaseQualityLow = block.GetCarPhQual() != 0;
    SetCheckedNumber(signal.cn0DbHz, true, block.GetCN0(), 0, kLargestCn0DbHz);
    SetCheckedNumber(signal.pseudorangeM, block.GetPrValid(), block.GetPseudorange(), 0, kLargestRangeM);
    double phase = block.GetCarrierPhase();
    double doppler = block.GetDoppler();
    if (row != nullptr && row->decodedHz != row->carrierHz) {
        // On the signal's own carrier where the decoder scaled with a neighbouring band's.
        phase = GnssSignalPhase(*row, phase, block.GetPseudorange());
        doppler = GnssSignalDoppler(*row, doppler);
    }
    SetCheckedNumber(signal.carrierPhaseCycles, block.GetCpValid() && (block.GetPrValid() || !phaseNeedsRange), phase,
                     -kLargestPhaseCycles, kLargestPhaseCycles);
    SetCheckedNumber(signal.dopplerHz, block.GetDpValid(), doppler, -kLargestDopplerHz, kLargestDopplerHz);
}
