#pragma once

#include <cstdint>
#include <string>

#include "history/HistoryTypes.h"
#include "message/GnssSystem.h"
#include "model/ReceiverFix.h"

// Colours as 0xRRGGBB.
using ChartRgb = uint32_t;

// A value along a scale from low (blue) through green and yellow to high (red); clamped at the ends.
ChartRgb ScaleColour(double value, double low, double high);
// C/N0 on the charts' scale: 25 dB-Hz and below blue, 50 dB-Hz and above red.
ChartRgb Cn0Colour(double cn0DbHz);
inline constexpr double kCn0ScaleLow = 25.0;
inline constexpr double kCn0ScaleHigh = 50.0;
// Each solution kind's colour, the same on every chart.
ChartRgb SolutionKindColour(SolutionKind kind);
const char* SolutionKindName(SolutionKind kind);
// A colour per line, distinct for the first dozen and repeating after.
ChartRgb LineColour(size_t index);
// Each system's colour.
ChartRgb SystemColour(GnssSystem system);

// "G", "R", "E", "C", "J", "S" (RINEX's letters); "?" for an unknown system.
char SystemLetter(GnssSystem system);
const char* SystemName(GnssSystem system);
// "G05", "G05 1C".
std::string SatelliteLabel(const HistorySatelliteKey& key);
std::string SignalLabel(const HistorySignalKey& key);
