#pragma once
// Where SKY takes its satellites from: the receiver's channel status while it sends one, else the
// satellites its measurements name (signal strength from them, used as the fix's masks say,
// azimuth and elevation from the satellite's ephemeris and the fix's position where both are
// known: GPS, QZSS and GLONASS), else none. SKY goes once per epoch, with the report of the epoch
// its source's frame came in; with neither source it goes with each fix, for its DOPs.

#include "model/ReceiverEpochReport.h"
#include "model/ReceiverSky.h"
#include "model/ReceiverState.h"
#include "model/ReceiverStateMask.h"

enum class GpsdSkySource { kNone, kChannelStatus, kMeasurements };

// A channel status this much older than the measurements is no longer the receiver's sky.
inline constexpr int64_t kGpsdChannelStatusStaleMs = 10'000;

GpsdSkySource GpsdSkySourceOf(const ReceiverState& state);
// The sky SKY reports: its epoch and satellites.
ReceiverSky GpsdSkyOf(const ReceiverState& state);
// Whether the epoch's report brings its sky: its source's frame, or a fix when there is no source.
bool GpsdSkyChanged(const ReceiverState& state, const ReceiverEpochReport& report);
