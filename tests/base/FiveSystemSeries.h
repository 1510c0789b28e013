#pragma once
// Measurement epochs of five systems for the encoder's tests: every value at three decimals (as a
// RINEX file holds it) and C/N0 in quarter dB-Hz, phases far from their ranges by a whole number
// of cycles, so the encoder has to take the cycles off. No half-cycle flag is set, as a receiver
// whose measurements carry none sends them.

#include <string>
#include <vector>

#include "message/GlonassChannelTable.h"
#include "message/ReceiverMeasurements.h"

// 5 February 2010, 00:00 GPS time, when GPS was 15 s ahead of UTC.
inline constexpr int kSeriesWeek = 1569;
inline constexpr int kSeriesStartMs = 432'000'000;
inline constexpr int kSeriesLeapSeconds = 15;

// count epochs stepMs apart: GPS, GLONASS, Galileo, QZSS and BeiDou, three signals each where
// the system has them. A slip at epoch slipEpoch (when >= 0) on the first GPS signal.
std::vector<ReceiverMeasurements> FiveSystemSeries(int count, int stepMs = 1000, int slipEpoch = -1);

// The same systems with three signals each, for satellitesPerSystem satellites of each system (up to
// 10 for QZSS, 24 for GLONASS).
std::vector<ReceiverMeasurements> ManySatelliteSeries(int count, int stepMs, int satellitesPerSystem);

// The RINEX 3 satellite name of a measurement ("G03", "R05", "J02").
std::string RinexSatelliteName(const SignalMeasurement& signal);

// The carrier wavelength of a measurement, GLONASS by the table's channel of its slot.
double SeriesWavelength(const SignalMeasurement& signal, const GlonassChannelTable& glonass);
