#pragma once
// Measurement type and carrier of a packed signal block, by satellite system, band and code.
//
// Types 0-9 are those of CZephMEAS1B's records; the further ones are 11-13 (GPS), 10 and 14-19
// (Galileo), 22-27 (BeiDou) and 28-34 (QZSS). The short signal word (form 1) and the extended one (form 2
// and later) give some codes different meanings, so the table depends on the word.

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "message/CZephMEAS1B.h"

// Further carrier wavelengths, m.
inline constexpr double kGalileoE5bWavelength = kGnssSpeedOfLight / 1207.14e6;
inline constexpr double kGalileoE5Wavelength = kGnssSpeedOfLight / 1191.795e6;
inline constexpr double kBeiDouB1Wavelength = kGnssSpeedOfLight / 1561.098e6;

enum class MultiSystemCarrier : uint8_t { kL1, kL2, kL5, kE5b, kE5, kB1, kG1, kG2 };

struct MultiSystemSignalType {
    bool kept = false;  // false: the combination is not converted and the signal is dropped
    uint8_t measType = 0;
    MultiSystemCarrier carrier = MultiSystemCarrier::kL1;
};

// Every combination's type for both words (0 short, 1 extended), by system, band and code.
struct MultiSystemSignalTypeTable {
    static constexpr unsigned kSystemCount = 6;
    static constexpr unsigned kBandCount = 8;  // three bits of the signal word
    static constexpr unsigned kCodeCount = 8;
    MultiSystemSignalType of[2][kSystemCount][kBandCount][kCodeCount];
};
extern const MultiSystemSignalTypeTable kMultiSystemSignalTypes;

// system: an MultiSystemSatSystem. In the short word Galileo and BeiDou signals take the GPS types of
// the same band and code. Inline: the decoder asks for every signal of every frame.
inline MultiSystemSignalType MultiSystemSignalTypeOf(uint8_t system, unsigned band, unsigned code,
                                                     bool extendedWord) {
    using T = MultiSystemSignalTypeTable;
    if (system >= T::kSystemCount || band >= T::kBandCount || code >= T::kCodeCount) return {};
    return kMultiSystemSignalTypes.of[extendedWord ? 1 : 0][system][band][code];
}

// Wavelength of a GLONASS carrier (G1 or G2) of the slot (1-24) as channels hold it now, m; 0 for
// any other slot or carrier.
double MultiSystemGlonassWavelength(MultiSystemCarrier carrier, uint8_t glonassSlot,
                                    const GlonassChannelTable& channels);

// Wavelength of a carrier, m; G1 and G2 are those of the GLONASS slot (1-24) as channels hold
// them now, 0 for any other slot. Inline: the decoder asks for every signal of every frame.
inline double MultiSystemCarrierWavelength(MultiSystemCarrier carrier, uint8_t glonassSlot,
                                           const GlonassChannelTable& channels) {
    // By carrier, up to the first GLONASS one; static, so not built on the stack at every call.
    static constexpr double kFixed[] = {kGpsL1Wavelength,      kGpsL2Wavelength,     kGpsL5Wavelength,
                                        kGalileoE5bWavelength, kGalileoE5Wavelength, kBeiDouB1Wavelength};
    static_assert(std::size(kFixed) == size_t(MultiSystemCarrier::kG1));
    if (carrier < MultiSystemCarrier::kG1) return kFixed[size_t(carrier)];
    return MultiSystemGlonassWavelength(carrier, glonassSlot, channels);
}
