#include <bit>

#include "logtools/rinex/RinexConversion.h"
#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexEpochFilter.h"
#include "logtools/rinex/RinexEpochView.h"
#include "logtools/rinex/RinexReporter.h"
#include "logtools/rinex/RinexSatelliteListing.h"
#include "message/GnssSignalTable.h"
#include "message/ReceiverMeasurements.h"
#include "message/TextHelpers.h"

namespace {

// Two differences this close are equal: the interval is found.
constexpr double kDifferenceTolerance = 1.0 / (1 << 23);

// The types a satellite with C1 gives the header, from the types present (bits by RinexObsType
// code).
unsigned TypesOf(unsigned present, bool secondFrequency, bool doppler, bool rinex211) {
    unsigned kept = 1u << kObsL1;
    if (doppler) kept |= 1u << kObsD1;
    if (secondFrequency) {
        kept |= 1u << kObsP1 | 1u << kObsL2 | 1u << kObsP2;
        if (doppler) kept |= 1u << kObsD2;
        if (rinex211) kept |= 1u << kObsC2;
    }
    return (present & kept) | 1u << kObsC1;
}

// The signals of a satellite as the header scan of a measurement message gives them.
RinexEpochPresence::Satellite SignalPresence(const RinexSatelliteView& sat) {
    RinexEpochPresence::Satellite presence{sat.key, 0};
    for (int slot = 0; slot < kGnssMaxSignalSlots; ++slot) {
        const SignalMeasurement* signal = sat.bySlot[slot];
        if (signal == nullptr) continue;
        const auto bit = uint16_t(1u << slot);
        if (signal->pseudorangeM) presence.ranges |= bit;
        if (signal->carrierPhaseCycles) presence.phases |= bit;
        if (signal->dopplerHz) presence.dopplers |= bit;
        if (signal->cn0DbHz) presence.strengths |= bit;
    }
    return presence;
}

}  // namespace

void RinexConversion::NoteHeaderEpoch(const RinexEpochFilter& filter) {
    for (const auto& [key, sat] : view_.satellites) {
        if (sat.byType[kObsC1] != nullptr) NoteHeaderSatellite(key, sat.PresentTypes());
        if (params_.style.rinex305) NoteHeaderSignals(SignalPresence(sat));
    }
    NoteHeaderTime(filter, view_.week, view_.seconds);
}

void RinexConversion::NoteHeaderPresence(const RinexEpochPresence& presence, const RinexEpochFilter& filter) {
    for (const RinexEpochPresence::Satellite& sat : presence.satellites) {
        NoteHeaderSatellite(sat.key, sat.types);
        if (params_.style.rinex305) NoteHeaderSignals(sat);
    }
    NoteHeaderTime(filter, presence.week, presence.seconds);
}

void RinexConversion::NoteHeaderSignals(const RinexEpochPresence::Satellite& sat) {
    if (RinexListedNumber(sat.key) == 0) return;
    RinexHeaderInfo::SignalsSeen& seen = header_.signalsSeen[sat.key.system];
    seen.ranges |= sat.ranges;
    seen.phases |= sat.phases;
    if (params_.doppler) seen.dopplers |= sat.dopplers;  // Doppler is written only when asked for
    seen.strengths |= sat.strengths;
    // The channel the slot's measurements are read with, which its phases stand on.
    if (sat.key.system == kRinexGlonass) {
        const int channel = glonassChannels_.GetSlotChannel(sat.key.number);
        if (GlonassChannelTable::IsValidChannel(channel))
            header_.glonassSlotChannels[sat.key.number] = channel;
    }
}

void RinexConversion::NoteHeaderSatellite(const SatelliteKey& key, unsigned presentTypes) {
    if (policy_->LeavesOutUnlisted() && !IsListable(key)) return;
    const int system = key.system;
    // The sets take each satellite and type once; the bits spare them a lookup per epoch.
    if (!observedSeen_[system].test(key.number)) {
        observedSeen_[system].set(key.number);
        header_.Observed(system).insert(key.number);
    }
    const unsigned types = TypesOf(presentTypes, system != kRinexSbas, params_.doppler, params_.rinex211);
    for (unsigned fresh = types & ~typesSeen_; fresh != 0; fresh &= fresh - 1) {
        header_.obsTypes.insert(std::countr_zero(fresh));
    }
    typesSeen_ |= types;
}

void RinexConversion::NoteHeaderTime(const RinexEpochFilter& filter, int week, double seconds) {
    RinexObsTime time;
    time.week = week;
    time.seconds = seconds;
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
        reporter_.Status(FormatString("Satellite %c%d left out: RINEX %d lists satellite numbers 1-99 only.",
                                      RinexSystemLetter(key.system), int(key.number),
                                      params_.style.rinex305 ? 3 : 2));
    }
    return false;
}

void RinexConversion::WriteEpoch() {
    if (!formats_.obs->WriteEpoch(files_.Get(RinexOutput::kObs), header_, view_, phases_, obsOptions_)) {
        files_.MarkFailed(RinexOutput::kObs);
    }
}
