#pragma once
// gpsd's reports of the solution and the sky, from the receiver state: TPV, SKY and GST lines.
// Only what the state holds is written; a missing value is left out, never 0.

#include <string>
#include <vector>

#include "gpsd/GpsdJsonObject.h"
#include "model/ReceiverState.h"

// SKY in parts, so a reply can fit it in the room it has: the object up to its counts, and each
// satellite's element with whether the solution used it.
struct GpsdSkyParts {
    GpsdJsonObject head;
    std::vector<std::string> satellites;
    std::vector<bool> used;
};

// gpsd's "mode": 0 not known, 1 no fix, 2 and 3 dimensions.
int GpsdModeOf(const ReceiverFix& fix);

// The device names the port; empty leaves "device" out.
std::string GpsdTpvLine(const ReceiverState& state, const std::string& device);
// The satellites of GpsdSkyOf: the channel status's, or the measurements'.
GpsdSkyParts GpsdSkyPartsOf(const ReceiverState& state, const std::string& device);
// The SKY line in at most maxBytes, CR LF included, as gpsd bounds its replies: the used
// satellites first, then the others, as many as fit, listed in the receiver's order.
std::string GpsdSkyLine(const GpsdSkyParts& parts, size_t maxBytes = kGpsdMaxReportBytes);
std::string GpsdSkyLine(const ReceiverState& state, const std::string& device);
// Empty when the state has none of the solution's standard deviations.
std::string GpsdGstLine(const ReceiverState& state, const std::string& device);
