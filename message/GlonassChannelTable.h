#pragma once
// GLONASS frequency channels and carrier wavelengths.
//
// The wavelengths by channel (k = -7 ... +13) are constants. The channel of each slot (1-24)
// and the slot's wavelengths belong to one consumer (the live views, one conversion, one dump):
// its measurement decoders read them and its almanac decoder moves a slot to the channel its
// almanac announces. A table is used on its owner's thread only, so it has no lock.

#include <array>
#include <cstdint>

inline constexpr double kGnssSpeedOfLight = 299792458.0;  // m/s

inline constexpr int kGlonassMinChannel = -7;
inline constexpr int kGlonassMaxChannel = 13;
inline constexpr int kGlonassChannelCount = kGlonassMaxChannel - kGlonassMinChannel + 1;  // 21
inline constexpr int kGlonassSlotCount = 24;
// A slot whose almanac announced no valid channel. Held in an int, never in a byte.
inline constexpr int kGlonassNoChannel = 156;

// Rows of the wavelength tables.
enum class GlonassBand : int { G1 = 0, G2 = 1, NarrowLane = 2 };
inline constexpr int kGlonassBandCount = 3;

struct GlonassWavelengths {
    double g1 = 0.0;          // m
    double g2 = 0.0;          // m
    double narrowLane = 0.0;  // c / (f1 + f2), m

    double Get(GlonassBand band) const;
    bool operator==(const GlonassWavelengths&) const = default;
};

using GlonassWavelengthRows = std::array<std::array<double, kGlonassChannelCount>, kGlonassBandCount>;

namespace glonass_detail {
constexpr double G1Hz(int k) { return (1602.0 + 0.5625 * k) * 1e6; }
constexpr double G2Hz(int k) { return (1246.0 + 0.4375 * k) * 1e6; }

constexpr GlonassWavelengthRows MakeWavelengthByChannel() {
    GlonassWavelengthRows rows{};
    for (int i = 0; i < kGlonassChannelCount; ++i) {
        const int k = i + kGlonassMinChannel;
        rows[0][i] = kGnssSpeedOfLight / G1Hz(k);
        rows[1][i] = kGnssSpeedOfLight / G2Hz(k);
        rows[2][i] = kGnssSpeedOfLight / (G1Hz(k) + G2Hz(k));
    }
    return rows;
}
}  // namespace glonass_detail

// Rows G1 = c / (1602 + 0.5625 k MHz), G2 = c / (1246 + 0.4375 k MHz), narrow lane = c / (f1 + f2),
// indexed by band; entry index k + 7.
inline constexpr GlonassWavelengthRows g_glonassWavelengthByChannel =
    glonass_detail::MakeWavelengthByChannel();

class GlonassChannelTable {
  public:
    // A table preset to the default channels.
    GlonassChannelTable();

    GlonassChannelTable(const GlonassChannelTable&) = delete;
    GlonassChannelTable& operator=(const GlonassChannelTable&) = delete;

    // --- constant, by channel ---
    static bool IsValidChannel(int channel) {
        return channel >= kGlonassMinChannel && channel <= kGlonassMaxChannel;
    }
    static bool IsValidSlot(int slot) { return slot >= 1 && slot <= kGlonassSlotCount; }
    // Wavelength of channel k (-7 ... +13); 0 for any other channel.
    static double WavelengthByChannel(GlonassBand band, int channel);
    static GlonassWavelengths WavelengthsByChannel(int channel);
    // Same by wavelength index (channel + 7, 0 ... 20) as the 20-byte measurement records carry it;
    // 0 outside.
    static double WavelengthByIndex(GlonassBand band, int index);
    // Channel of slot 1-24 before any almanac; kGlonassNoChannel outside.
    static int DefaultSlotChannel(int slot);

    // --- the owner's, by slot ---
    // Current channel of slot 1-24 (kGlonassNoChannel when none is valid, or for any other slot).
    int GetSlotChannel(int slot) const;
    // Current wavelength of slot 1-24; 0 for any other slot.
    double GetSlotWavelength(int slot, GlonassBand band) const;
    GlonassWavelengths GetSlotWavelengths(int slot) const;
    // Snapshot of every slot's channel, index slot - 1.
    std::array<int, kGlonassSlotCount> GetSlotChannels() const;

    // The almanac's channel update. A slot outside 1-24 changes nothing. A channel outside
    // -7 ... +13 sets the slot's channel to kGlonassNoChannel and leaves its wavelengths. A valid
    // channel other than the slot's current one becomes its channel, with that channel's
    // wavelengths. Returns true when anything changed.
    bool UpdateSlotChannel(int slot, int channel);

    // Back to the default channels and their wavelengths.
    void Reset();

  private:
    std::array<int, kGlonassSlotCount> channel_{};
    std::array<GlonassWavelengths, kGlonassSlotCount> wavelength_{};
};
