#pragma once
// The receiver's measurement types as signals: per constellation and type the band and attribute
// as RINEX 3 names them ("1C", "2W", "7Q" ...), the carrier the phase and Doppler belong to and the
// signal's id in RTCM 3 multiple signal messages. The RINEX writers, the base's MSM encoder and the
// receiver state read the same rows, so a signal is named alike in every output.
//
// Each system keeps its codes in one fixed list, so a satellite's signals and the header's codes
// seen are indexed by a small slot number (the code's place in its system's list).

#include <array>
#include <cstddef>
#include <cstdint>

// A measurement type as a signal.
struct GnssSignalRow {
    uint8_t constellation;  // RinexConstellation of the measurement records
    uint8_t measType;
    char code[3];  // band and attribute
    // Carrier the decoder scaled the phase and Doppler with, and the signal's own, Hz. They differ
    // where the decoder uses a neighbouring band's wavelength; 0: the GLONASS slot's own carrier.
    double decodedHz;
    double carrierHz;
    bool observes;  // makes the epoch count as observed, as the first-frequency code of its system
    // The signal's id in RTCM 3 multiple signal messages (1-32); 0 when they have none for it.
    uint8_t rtcmSignalId;
};

// The row of a constellation and measurement type; null when the type names no signal.
const GnssSignalRow* GnssSignalOf(int constellation, int measType);

// Longest list of codes a system has.
inline constexpr int kGnssMaxSignalSlots = 10;

// The number of codes of a RinexSystem, the code in a slot ("1C"), and the slot of a code in the
// system's list (-1 when the system has no such signal).
int GnssSignalSlotCount(int system);
const char* GnssSignalCodeAt(int system, int slot);
int GnssSignalSlot(int system, const char* code);
// The same for a row of the table, without a search.
int GnssSignalSlotOf(const GnssSignalRow& row, int system);

// A phase in cycles and a Doppler in Hz that the decoder scaled with decodedHz, on the row's own
// carrier: phase = range / wavelength + fraction, so the fraction is kept and the range part
// rescaled; the Doppler is a range rate over the wavelength.
double GnssSignalPhase(const GnssSignalRow& row, double phase, double range);
double GnssSignalDoppler(const GnssSignalRow& row, double doppler);

namespace gnss_signal_strength {

// The steps lie on whole dB-Hz: 12, 18, ... 54.
inline constexpr int kLowestStep = 12;
inline constexpr int kStep = 6;
inline constexpr int kTopStep = 54;

// The digit of every C/N0 from n to below n + 1 dB-Hz, n = 0..53.
inline constexpr std::array<uint8_t, kTopStep> kDigitByWhole = [] {
    std::array<uint8_t, kTopStep> digits{};
    for (int n = 0; n < kTopStep; ++n)
        digits[size_t(n)] = uint8_t(n < kLowestStep ? 1 : 2 + (n - kLowestStep) / kStep);
    return digits;
}();

}  // namespace gnss_signal_strength

// The RINEX 3 signal-strength digit of a C/N0 in dB-Hz: 1 below 12, 9 from 54, six dB-Hz a step
// between; 0 (unknown) for a value that is no number or not above 0. Inline: the writers ask it for
// every signal of every epoch.
inline int RinexSignalStrengthIndicator(double cn0) {
    using namespace gnss_signal_strength;
    if (!(cn0 > 0.0)) return 0;  // also a value that is no number
    return cn0 >= double(kTopStep) ? 9 : kDigitByWhole[size_t(cn0)];
}
