#pragma once
// gpsd's RAW report of each measurement frame, for gpsrinex: one element per signal with its
// gnssid, svid, RINEX observation code ("L1C"), pseudorange (m), carrier phase (cycles), Doppler
// (Hz), C/N0 as "snr", RINEX's loss-of-lock indicator and the phase's lock time ("locktime", ms:
// gpsrinex flags a phase locked for less than its sampling interval). The time is the epoch as UTC
// with the receiver's leap seconds, or the built-in table's until it has given them, as the TPV's
// "leapseconds" says: with those added it is GPS time, which is what gpsrinex writes. It
// remembers each signal's slip count and the epoch its phase was first heard with it from one
// epoch to the next, for the indicator and the lock time.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "gpsd/GpsdJsonObject.h"
#include "model/ReceiverState.h"

class GpsdRawReporter {
  public:
    // The RAW lines of the state's epoch: more than one when the signals would not fit one line;
    // empty when the state has no measurement epoch.
    std::string Lines(const ReceiverState& state, const std::string& device);

  private:
    using SignalKey = std::tuple<GnssSystem, int, std::string>;
    struct PhaseArc {
        int slipCount = 0;
        int64_t startMs = 0;  // GPS time
    };
    // Each signal with a carrier phase in the last epoch.
    std::map<SignalKey, PhaseArc> lastArcs_;
    std::optional<int64_t> lastEpochMs_;  // GPS time
};
