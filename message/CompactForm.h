#pragma once
// The compact form some position and status messages use in place of full doubles.

#include <cstdint>

// The form number of the compact layout.
constexpr uint8_t kCompactForm = 1;

// A compact azimuth counts in units of two degrees.
constexpr uint16_t kCompactAzimuthDegreesPerUnit = 2;

constexpr double kMillimetresPerMetre = 1000.0;

// A compact latitude or longitude: units of 1/2048 arc-second plus a four-bit extension of 1/32768
// arc-second, in degrees.
constexpr double CompactAngleDegrees(int32_t units, uint8_t extension) {
    constexpr double kArcSecondsPerDegree = 3600.0;
    constexpr double kUnitsPerArcSecond = 2048.0;
    constexpr double kExtensionUnitsPerArcSecond = 32768.0;
    return (units / kUnitsPerArcSecond + extension / kExtensionUnitsPerArcSecond) / kArcSecondsPerDegree;
}
