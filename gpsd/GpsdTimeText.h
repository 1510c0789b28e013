#pragma once
// Times as gpsd writes them: ISO 8601 UTC with milliseconds, "2026-12-16T08:32:49.125Z". A GPS
// time becomes UTC with the receiver's leap seconds, or before the receiver has given them with
// the built-in table's (GpsLeapSeconds), so every report has its time from the first fix on.

#include <cstdint>
#include <optional>
#include <string>

#include "message/GpsTime.h"
#include "model/ReceiverFix.h"

// Milliseconds since 1970-01-01 UTC.
std::string GpsdIsoTime(int64_t utcMs);

// GPS time minus UTC at that time: the receiver's leap seconds, else the built-in table's.
int GpsdLeapSeconds(const GpsTime& time, const std::optional<int>& receiverLeapSeconds);
// UTC of a GPS time; none without a time.
std::optional<int64_t> GpsdUtcMs(const std::optional<GpsTime>& time,
                                 const std::optional<int>& receiverLeapSeconds);
// The leap seconds and UTC of the fix; none without its GPS time.
std::optional<int> GpsdFixLeapSeconds(const ReceiverFix& fix);
std::optional<int64_t> GpsdFixUtcMs(const ReceiverFix& fix);
