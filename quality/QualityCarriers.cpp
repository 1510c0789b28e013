/*
 * Maps a system letter and band digit to a carrier frequency in Hz through one switch per system.
 * Several systems share the same named constants, and any pair not listed yields none. Only
 * GLONASS bands 1 and 2 depend on the channel argument.
 */
#include "quality/QualityCarriers.h"

namespace {

constexpr double kL1 = 1575.42e6;
constexpr double kL2 = 1227.60e6;
constexpr double kL5 = 1176.45e6;
constexpr double kE6 = 1278.75e6;
constexpr double kE5b = 1207.14e6;
constexpr double kE5 = 1191.795e6;

}  // namespace

std::optional<double> QualityCarrierHz(char system, char band, std::optional<int> glonassChannel) {
    switch (system) {
        case 'G':
            if (band == '1') return kL1;
            if (band == '2') return kL2;
            if (band == '5') return kL5;
            return std::nullopt;
        case 'J':
            if (band == '1') return kL1;
            if (band == '2') return kL2;
            if (band == '5') return kL5;
            if (band == '6') return kE6;
            return std::nullopt;
        case 'S':
            if (band == '1') return kL1;
            if (band == '5') return kL5;
            return std::nullopt;
        case 'E':
            if (band == '1') return kL1;
            if (band == '5') return kL5;
            if (band == '7') return kE5b;
            if (band == '8') return kE5;
            if (band == '6') return kE6;
            return std::nullopt;
        case 'C':
            if (band == '2') return 1561.098e6;
            if (band == '1') return kL1;
            if (band == '5') return kL5;
            if (band == '7') return kE5b;
            if (band == '8') return kE5;
            if (band == '6') return 1268.52e6;
            return std::nullopt;
        case 'R':
            if (band == '3') return 1202.025e6;
            if (band == '4') return 1600.995e6;
            if (band == '6') return 1248.06e6;
            // The channel check comes after bands 3, 4 and 6, so those fixed GLONASS frequencies
            // need no channel; an absent channel or one outside -7..6 gives none for bands 1 and
            // 2.
            if (!glonassChannel || *glonassChannel < -7 || *glonassChannel > 6) return std::nullopt;
            // Channel k shifts band 1 by k times 0.5625 MHz: channel -7 gives 1602 - 3.9375 =
            // 1598.0625 MHz, and channel 6 gives 1605.375 MHz.
            if (band == '1') return 1602.0e6 + *glonassChannel * 0.5625e6;
            if (band == '2') return 1246.0e6 + *glonassChannel * 0.4375e6;
            return std::nullopt;
        case 'I':
            if (band == '5') return kL5;
            if (band == '9') return 2492.028e6;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}
