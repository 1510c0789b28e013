#include <bit>

#include "logtools/rinex/RinexConversion.h"
#include "logtools/rinex/RinexEpochFilter.h"
#include "logtools/rinex/RinexObsWriter.h"
#include "logtools/rinex/RinexReporter.h"
#include "message/TextHelpers.h"

namespace {

// Two differences this close are equal: the interval is found.
constexpr double kDifferenceTolerance = 1.0 / (1 << 23);

// The types a satellite gives, as bits by RinexObsType code.
unsigned TypesOf(const SatObservation& sat, bool secondFrequency, bool doppler, bool rinex211) {
    unsigned types = 1u << kObsC1;
    if (sat.l1.present) types |= 1u << kObsL1;
    if (doppler && sat.d1.present) types |= 1u << kObsD1;
    if (!secondFrequency) return types;
    if (sat.p1.present) types |= 1u << kObsP1;
    if (sat.l2.present) types |= 1u << kObsL2;
    if (sat.p2.present) types |= 1u << kObsP2;
    if (doppler && sat.d2.present) types |= 1u << kObsD2;
    if (rinex211 && sat.c2.present) types |= 1u << kObsC2;
    return types;
}

}  // namespace

void RinexConversion::NoteHeaderEpoch(const RinexEpochFilter& filter) {
    const bool rinex211 = params_.rinex211;
    for (int system = 0; system < kRinexSystemCount; ++system) {
        const bool secondFrequency = system != kRinexSbas;
        for (const auto& [key, sat] : epoch_.Map(system)) {
            if (!sat.c1.present) continue;
            if (IsObsforge() && !IsListable(key)) continue;
            // The sets take each satellite and type once; the bits spare them a lookup per epoch.
            if (!observedSeen_[system].test(key.number)) {
                observedSeen_[system].set(key.number);
                header_.Observed(system).insert(key.number);
            }
            const unsigned types = TypesOf(sat, secondFrequency, params_.doppler, rinex211);
            for (unsigned fresh = types & ~typesSeen_; fresh != 0; fresh &= fresh - 1) {
                header_.obsTypes.insert(std::countr_zero(fresh));
            }
            typesSeen_ |= types;
        }
    }

    RinexObsTime time;
    time.week = epoch_.week;
    time.seconds = epoch_.seconds;
    header_.lastObs = time;
    if (headerEpochs_++ == 0) {
        header_.firstObs = time;
        return;
    }
    if (!header_.intervalKnown) {
        const double dt = filter.LastDifference();
        // The interval is the first difference that is not larger than the one before it.
        if (dt - lastDifference_ < kDifferenceTolerance) header_.intervalKnown = true;
        header_.interval = dt;
        lastDifference_ = dt;
    }
}

bool RinexConversion::IsListable(const SatelliteKey& key) {
    if (RinexListedNumber(key) != 0) return true;
    if (unlistedReported_.insert(key).second) {
        reporter_.Status(FormatString("Satellite %c%d left out: RINEX 2 lists satellite numbers 1-99 only.",
                                      RinexSystemLetter(key.system), int(key.number)));
    }
    return false;
}

void RinexConversion::WriteEpoch() {
    if (!epochWriter_.Write(files_.Get(RinexOutput::kObs), header_, epoch_, obsOptions_)) {
        files_.MarkFailed(RinexOutput::kObs);
    }
}
