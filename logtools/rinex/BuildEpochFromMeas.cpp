#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexObsWriter.h"
#include "message/CZephMEAS1B.h"

namespace {

constexpr uint32_t kMillisecondsPerWeek = 604800000;

void Set(RinexValue& target, uint8_t valid, double value) {
    target.present = valid != 0;
    target.value = value;
}

// Every presence mark goes at each message, so a signal that stops arriving is never written
// with an older epoch's value.
void ClearMarks(SatObservationMap& satellites) {
    for (auto& entry : satellites) {
        SatObservation& sat = entry.second;
        sat.c1.present = sat.p1.present = sat.l1.present = sat.d1.present = false;
        sat.c2.present = sat.p2.present = sat.l2.present = sat.d2.present = false;
    }
}

SatObservation& SatelliteOf(SatObservationMap& satellites, uint8_t number, uint8_t system) {
    const SatelliteKey key{number, system};
    SatObservation& sat = satellites[key];
    sat.key = key;
    return sat;
}

void FillFirstFrequency(SatObservation& sat, const MeasBlock& block) {
    Set(sat.c1, block.GetPrValid(), block.GetPseudorange());
    Set(sat.l1, block.GetCpValid(), block.GetCarrierPhase());
    Set(sat.d1, block.GetDpValid(), block.GetDoppler());
    sat.l1SlipCount = block.GetSlipCount();
    sat.l1Strength = static_cast<uint8_t>(CnoToStrengthIndex(block.GetCN0()));
}

void FillSecondPhase(SatObservation& sat, const MeasBlock& block) {
    Set(sat.l2, block.GetCpValid(), block.GetCarrierPhase());
    Set(sat.d2, block.GetDpValid(), block.GetDoppler());
    sat.l2SlipCount = block.GetSlipCount();
    sat.l2Strength = static_cast<uint8_t>(CnoToStrengthIndex(block.GetCN0()));
}

void FillGps(SatObservationMap& satellites, const MeasBlock& block, bool rinex211, RinexEpoch& epoch) {
    SatObservation& sat = SatelliteOf(satellites, block.GetPRN(), kRinexGps);
    switch (block.GetMeasType()) {
        case kMeasGpsL1CA:
            FillFirstFrequency(sat, block);
            epoch.hasObservations = true;
            break;
        case kMeasGpsL1P:
            Set(sat.p1, block.GetPrValid(), block.GetPseudorange());
            sat.p1Strength = static_cast<uint8_t>(CnoToStrengthIndex(block.GetCN0()));
            break;
        case kMeasGpsL2Code1:
            Set(sat.p2, block.GetPrValid(), block.GetPseudorange());
            FillSecondPhase(sat, block);
            break;
        case kMeasGpsL2Code0:
            if (!rinex211) break;
            Set(sat.c2, block.GetPrValid(), block.GetPseudorange());
            sat.c2Strength = static_cast<uint8_t>(CnoToStrengthIndex(block.GetCN0()));
            break;
        default:
            break;
    }
}

void FillGlonass(SatObservationMap& satellites, const MeasBlock& block, bool rinex211) {
    SatObservation& sat = SatelliteOf(satellites, block.GetPRN(), kRinexGlonass);
    switch (block.GetMeasType()) {
        case kMeasGlonassG1Code0:
            FillFirstFrequency(sat, block);
            break;
        case kMeasGlonassG2Code0:
            Set(sat.c2, rinex211 ? block.GetPrValid() : 0, block.GetPseudorange());
            sat.c2Strength = static_cast<uint8_t>(CnoToStrengthIndex(block.GetCN0()));
            FillSecondPhase(sat, block);
            break;
        case kMeasGlonassG1Code1:
            Set(sat.p1, block.GetPrValid(), block.GetPseudorange());
            break;
        case kMeasGlonassG2Code1:
            Set(sat.p2, block.GetPrValid(), block.GetPseudorange());
            break;
        default:
            break;
    }
}

// GPS and GLONASS keep a satellite with a code or phase on either frequency, SBAS one with C1 or L1.
void RemoveUnobserved(SatObservationMap& satellites, bool dualFrequency) {
    for (auto it = satellites.begin(); it != satellites.end();) {
        const SatObservation& sat = it->second;
        const bool observed =
            sat.c1.present || sat.l1.present || (dualFrequency && (sat.c2.present || sat.l2.present));
        it = observed ? std::next(it) : satellites.erase(it);
    }
}

}  // namespace

void BuildEpochFromMeas(const CZephMEAS1B& meas, bool rinex211, RinexEpoch& epoch) {
    // A time of week past the week's end moves into the following week(s).
    const uint32_t towMs = meas.GetTowMs();
    epoch.week = static_cast<uint16_t>(meas.GetWeek() + towMs / kMillisecondsPerWeek);
    epoch.seconds = (towMs % kMillisecondsPerWeek) / 1000.0;
    epoch.hasObservations = false;

    ClearMarks(epoch.gps);
    ClearMarks(epoch.glonass);
    ClearMarks(epoch.sbas);

    for (int i = 0; i < meas.GetNumMeasBlocks(); ++i) {
        const MeasBlock& block = meas.GetMeasBlock(i);
        // A number 0 cannot be listed in a record.
        if (block.GetPrValid() == 0 || block.GetPRN() == 0) continue;
        switch (block.GetConstType()) {
            case kMeasConstGps:
                FillGps(epoch.gps, block, rinex211, epoch);
                break;
            case kMeasConstGlonass:
                FillGlonass(epoch.glonass, block, rinex211);
                break;
            case kMeasConstSbas:
                if (block.GetMeasType() == kMeasGpsL1CA) {
                    FillFirstFrequency(SatelliteOf(epoch.sbas, block.GetPRN(), kRinexSbas), block);
                }
                break;
            default:
                break;
        }
    }

    RemoveUnobserved(epoch.gps, true);
    RemoveUnobserved(epoch.glonass, true);
    RemoveUnobserved(epoch.sbas, false);
}
