#pragma once
// gpsd's reports of the solution and the sky, from the receiver state: TPV, SKY and GST lines.
// Only what the state holds is written; a missing value is left out, never 0.

#include <string>

#include "model/ReceiverState.h"

// The device names the port; empty leaves "device" out.
std::string GpsdTpvLine(const ReceiverState& state, const std::string& device);
std::string GpsdSkyLine(const ReceiverState& state, const std::string& device);
// Empty when the state has none of the solution's standard deviations.
std::string GpsdGstLine(const ReceiverState& state, const std::string& device);
