#pragma once
// Times as gpsd writes them: ISO 8601 UTC with milliseconds, "2026-12-16T08:32:49.125Z".

#include <cstdint>
#include <optional>
#include <string>

#include "message/GpsTime.h"

// Milliseconds since 1970-01-01 UTC.
std::string GpsdIsoTime(int64_t utcMs);

// UTC of a GPS time with the receiver's leap seconds; none without them.
std::optional<int64_t> GpsdUtcMs(const std::optional<GpsTime>& time, const std::optional<int>& leapSeconds);
