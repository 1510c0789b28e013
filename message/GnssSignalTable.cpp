#include "message/GnssSignalTable.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>

#include "message/GlonassChannelTable.h"
#include "message/GnssSystemNumbers.h"
#include "message/MeasTypeIndex.h"

namespace {

// Carriers, Hz.
constexpr double kL1 = 1575.42e6;   // GPS L1, Galileo E1, QZSS L1, BeiDou B1C
constexpr double kL2 = 1227.60e6;   // GPS and QZSS L2
constexpr double kL5 = 1176.45e6;   // GPS L5, Galileo E5a, QZSS L5, BeiDou B2a
constexpr double kE5b = 1207.14e6;  // Galileo E5b, BeiDou B2I
constexpr double kE5 = 1191.795e6;  // Galileo E5 (AltBOC)
constexpr double kB1I = 1561.098e6;
constexpr double kB3 = 1268.52e6;
constexpr double kGlonass = 0.0;  // the slot's own

using R = GnssSignalRow;

// Measurement types: 0-9 GPS, SBAS and GLONASS as both programs decode them; the short signal word
// gives Galileo and BeiDou the GPS types 0-5 of the same band and code, the extended word gives
// them 10 and 14-19 (Galileo) and 22-27 (BeiDou); QZSS has 28-34, GPS 11-13 in the extended word.
// Code 0 of a band is the signal the receiver tracks first (C/A, L2C, the pilot of L5), code 1
// the second one (P, or the other component), as the receiver's own signal names order them.
constexpr GnssSignalRow kRows[] = {
    {kRinexConstGps, 0, "1C", kL1, kL1, true, 2},
    // P code on L1 and L2 under encryption: the receiver tracks it semi-codelessly, which RINEX
    // names W (Z-tracking and similar), not P.
    {kRinexConstGps, 1, "1W", kL1, kL1, false, 4},
    {kRinexConstGps, 2, "2W", kL2, kL2, false, 10},
    // L2C: a receiver tracking one L2C code tracks the long pilot code, L.
    {kRinexConstGps, 3, "2L", kL2, kL2, false, 16},
    // L5 code 0 is the one the receiver's views name L5Q: the pilot, Q; code 1 the data, I.
    {kRinexConstGps, 4, "5Q", kL5, kL5, false, 23},
    {kRinexConstGps, 5, "5I", kL5, kL5, false, 22},
    // The extended word's further codes: L2 code 2 is the other L2C code (M, "2S"); L1 codes 2
    // and 3 are L1C, pilot ("1L") before data ("1S") as on L5.
    {kRinexConstGps, 11, "2S", kL2, kL2, false, 15},
    {kRinexConstGps, 12, "1L", kL1, kL1, false, 31},
    {kRinexConstGps, 13, "1S", kL1, kL1, false, 30},

    {kRinexConstSbas, 0, "1C", kL1, kL1, false, 2},

    // GLONASS: the civil (C) and precise (P) codes of each band.
    {kRinexConstGlonass, 6, "1C", kGlonass, kGlonass, false, 2},
    {kRinexConstGlonass, 8, "1P", kGlonass, kGlonass, false, 3},
    {kRinexConstGlonass, 7, "2C", kGlonass, kGlonass, false, 8},
    {kRinexConstGlonass, 9, "2P", kGlonass, kGlonass, false, 9},

    // Galileo in the short word (GPS types). E1: code 0 the pilot C, code 1 the data B, as on L5.
    {kRinexConstGalileo, 0, "1C", kL1, kL1, true, 2},
    {kRinexConstGalileo, 1, "1B", kL1, kL1, false, 4},
    // Band 1 (decoded with the GPS L2 wavelength, where Galileo sends nothing) is Galileo's
    // second band, E5b, as the extended word's band 1 of BeiDou is; the phase is rescaled.
    {kRinexConstGalileo, 3, "7Q", kL2, kE5b, false, 15},
    {kRinexConstGalileo, 2, "7I", kL2, kE5b, false, 14},
    // Band 2 is the L5 carrier: E5a.
    {kRinexConstGalileo, 4, "5Q", kL5, kL5, false, 23},
    {kRinexConstGalileo, 5, "5I", kL5, kL5, false, 22},
    // Galileo in the extended word: pilot (code 0) before data (code 1) on each band.
    {kRinexConstGalileo, 10, "1C", kL1, kL1, true, 2},
    {kRinexConstGalileo, 14, "1B", kL1, kL1, false, 4},
    {kRinexConstGalileo, 15, "5Q", kL5, kL5, false, 23},
    {kRinexConstGalileo, 16, "5I", kL5, kL5, false, 22},
    {kRinexConstGalileo, 17, "7Q", kE5b, kE5b, false, 15},
    {kRinexConstGalileo, 18, "7I", kE5b, kE5b, false, 14},
    // AltBOC, the receiver's only code on the full E5 band: its pilot.
    {kRinexConstGalileo, 19, "8Q", kE5, kE5, false, 19},

    // BeiDou in the short word (GPS types and wavelengths). Band 0 on the L1 carrier is B1C
    // (pilot "1P" for code 0, data "1D"); band 2 on the L5 carrier is B2a ("5P", "5D"): the
    // decoder's wavelengths are right for both. Band 1 (the L2 wavelength; BeiDou sends nothing
    // there) is B2I, BeiDou's second band as in the extended word; the phase is rescaled.
    {kRinexConstBeidou, 0, "1P", kL1, kL1, true, 31},
    {kRinexConstBeidou, 1, "1D", kL1, kL1, false, 30},
    {kRinexConstBeidou, 3, "7I", kL2, kE5b, false, 14},
    {kRinexConstBeidou, 2, "7Q", kL2, kE5b, false, 15},
    {kRinexConstBeidou, 4, "5P", kL5, kL5, false, 23},
    {kRinexConstBeidou, 5, "5D", kL5, kL5, false, 22},
    // BeiDou in the extended word: B1I is band "2" in RINEX 3.02 and later; code 0 the open I
    // code, code 1 the Q code. Band 2 is B3, which the decoder scales with the E5b wavelength:
    // the phase is rescaled to B3.
    {kRinexConstBeidou, 22, "2I", kB1I, kB1I, true, 2},
    {kRinexConstBeidou, 23, "2Q", kB1I, kB1I, false, 3},
    {kRinexConstBeidou, 24, "7I", kE5b, kE5b, false, 14},
    {kRinexConstBeidou, 25, "7Q", kE5b, kE5b, false, 15},
    {kRinexConstBeidou, 26, "6I", kE5b, kB3, false, 8},
    {kRinexConstBeidou, 27, "6Q", kE5b, kB3, false, 9},

    {kRinexConstQzss, 28, "1C", kL1, kL1, true, 2},
    // L1 codes 2 and 3: L1C pilot ("1L") as for GPS, and the code only QZSS sends on L1, L1S
    // (SAIF, "1Z").
    {kRinexConstQzss, 29, "1L", kL1, kL1, false, 31},
    {kRinexConstQzss, 30, "1Z", kL1, kL1, false, 0},
    // L2C long code first, as for GPS; the second L2 code is the other L2C code (M, "2S").
    {kRinexConstQzss, 31, "2L", kL2, kL2, false, 16},
    {kRinexConstQzss, 32, "2S", kL2, kL2, false, 15},
    {kRinexConstQzss, 33, "5Q", kL5, kL5, false, 23},
    {kRinexConstQzss, 34, "5I", kL5, kL5, false, 22},
};

constexpr MeasTypeIndex kRowIndex(kRows);

// Each system's codes by band, then attribute, as the header lists them. QZSS also takes the GPS
// codes a GPS record of a QZSS PRN carries.
constexpr const char* kSystemCodes[kRinexSystemCount][kGnssMaxSignalSlots] = {
    /* GPS */ {"1C", "1S", "1L", "1W", "2S", "2L", "2W", "5I", "5Q"},
    /* GLONASS */ {"1C", "1P", "2C", "2P"},
    /* SBAS */ {"1C"},
    /* BeiDou */ {"1D", "1P", "2I", "2Q", "5D", "5P", "6I", "6Q", "7I", "7Q"},
    /* Galileo */ {"1B", "1C", "5I", "5Q", "7I", "7Q", "8Q"},
    /* QZSS */ {"1C", "1S", "1L", "1Z", "2S", "2L", "5I", "5Q"},
};

constexpr int kRowCount = int(std::size(kRows));

constexpr std::array<int, kRinexSystemCount> MakeSlotCounts() {
    std::array<int, kRinexSystemCount> counts{};
    for (int system = 0; system < kRinexSystemCount; ++system) {
        while (counts[system] < kGnssMaxSignalSlots && kSystemCodes[system][counts[system]] != nullptr)
            ++counts[system];
    }
    return counts;
}

constexpr std::array<int, kRinexSystemCount> kSlotCounts = MakeSlotCounts();

constexpr bool SameCode(const char* a, const char* b) { return a[0] == b[0] && a[1] == b[1]; }

// Each row's slot in each system's list (-1: not there); the epochs ask for every record.
struct RowSlots {
    int8_t of[kRowCount][kRinexSystemCount];
};

constexpr RowSlots MakeRowSlots() {
    RowSlots slots{};
    for (int row = 0; row < kRowCount; ++row) {
        for (int system = 0; system < kRinexSystemCount; ++system) {
            slots.of[row][system] = -1;
            for (int slot = 0; slot < kGnssMaxSignalSlots && kSystemCodes[system][slot] != nullptr; ++slot) {
                if (SameCode(kSystemCodes[system][slot], kRows[row].code))
                    slots.of[row][system] = int8_t(slot);
            }
        }
    }
    return slots;
}

constexpr RowSlots kRowSlots = MakeRowSlots();

}  // namespace

const GnssSignalRow* GnssSignalOf(int constellation, int measType) {
    return kRowIndex.Find(constellation, measType);
}

int GnssSignalSlotCount(int system) {
    return system < 0 || system >= kRinexSystemCount ? 0 : kSlotCounts[system];
}

const char* GnssSignalCodeAt(int system, int slot) {
    if (slot < 0 || slot >= GnssSignalSlotCount(system)) return nullptr;
    return kSystemCodes[system][slot];
}

int GnssSignalSlotOf(const GnssSignalRow& row, int system) {
    // std::less orders any two pointers: a row from elsewhere is refused before the subtraction.
    const std::less<const GnssSignalRow*> before;
    if (before(&row, kRows) || !before(&row, kRows + kRowCount)) return -1;
    if (system < 0 || system >= kRinexSystemCount) return -1;
    return kRowSlots.of[&row - kRows][system];
}

int GnssSignalSlot(int system, const char* code) {
    const int count = GnssSignalSlotCount(system);
    for (int slot = 0; slot < count; ++slot) {
        if (std::strcmp(kSystemCodes[system][slot], code) == 0) return slot;
    }
    return -1;
}

double GnssSignalPhase(const GnssSignalRow& row, double phase, double range) {
    if (row.decodedHz == row.carrierHz) return phase;
    return phase + range * (row.carrierHz - row.decodedHz) / kGnssSpeedOfLight;
}

double GnssSignalDoppler(const GnssSignalRow& row, double doppler) {
    if (row.decodedHz == row.carrierHz) return doppler;
    return doppler * row.carrierHz / row.decodedHz;
}

