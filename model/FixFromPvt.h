#pragma once

#include <string_view>

#include "message/CZephPVT1B.h"
#include "model/ReceiverFix.h"
#include "model/ReceiverStateMask.h"

// The fix a decoded position frame gives, every value checked; the leap seconds are kept from
// the fix before. Returns the parts it set.
ReceiverStateMask ApplyPvt(const CZephPVT1B& pvt, std::string_view tag, ReceiverFix& fix);

// The kind of solution of a frame by its solution codes; kNone when it has none.
SolutionKind SolutionKindOf(const CZephPVT1B& pvt);

// Milliseconds since 1970-01-01 UTC of a GPS time, the leap seconds taken off.
int64_t UtcMillisecondsOf(const GpsTime& time, int leapSeconds);
