#pragma once
// gpsd's RAW report of the last measurement frame, for gpsrinex: one element per signal with its
// gnssid, svid, RINEX observation code ("L1C"), pseudorange (m), carrier phase (cycles), Doppler
// (Hz) and C/N0 as "snr". The time is the epoch on GPS's time scale, as gpsd gives it.

#include <string>

#include "model/ReceiverState.h"

// Empty when the state has no measurement epoch.
std::string GpsdRawLine(const ReceiverState& state, const std::string& device);
