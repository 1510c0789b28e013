#include "message/GlonassChannelTable.h"

namespace {

constexpr int kDefaultSlotChannel[kGlonassSlotCount] = {0,  -4, 5, 0, 0, -4, 5, 6, -2, -7, 0, 0,
                                                        -2, -7, 0, 0, 4, -3, 3, 2, 4,  -3, 3, 2};

}  // namespace

double GlonassWavelengths::Get(GlonassBand band) const {
    switch (band) {
        case GlonassBand::G1:
            return g1;
        case GlonassBand::G2:
            return g2;
        case GlonassBand::NarrowLane:
            return narrowLane;
    }
    return 0.0;
}

GlonassChannelTable::GlonassChannelTable() { Reset(); }

double GlonassChannelTable::WavelengthByIndex(GlonassBand band, int index) {
    const int row = static_cast<int>(band);
    if (row < 0 || row >= kGlonassBandCount || index < 0 || index >= kGlonassChannelCount) return 0.0;
    return g_glonassWavelengthByChannel[row][index];
}

double GlonassChannelTable::WavelengthByChannel(GlonassBand band, int channel) {
    if (!IsValidChannel(channel)) return 0.0;
    return WavelengthByIndex(band, channel - kGlonassMinChannel);
}

GlonassWavelengths GlonassChannelTable::WavelengthsByChannel(int channel) {
    return {WavelengthByChannel(GlonassBand::G1, channel), WavelengthByChannel(GlonassBand::G2, channel),
            WavelengthByChannel(GlonassBand::NarrowLane, channel)};
}

int GlonassChannelTable::DefaultSlotChannel(int slot) {
    return IsValidSlot(slot) ? kDefaultSlotChannel[slot - 1] : kGlonassNoChannel;
}

int GlonassChannelTable::GetSlotChannel(int slot) const {
    if (!IsValidSlot(slot)) return kGlonassNoChannel;
    return channel_[slot - 1];
}

double GlonassChannelTable::GetSlotWavelength(int slot, GlonassBand band) const {
    return GetSlotWavelengths(slot).Get(band);
}

GlonassWavelengths GlonassChannelTable::GetSlotWavelengths(int slot) const {
    if (!IsValidSlot(slot)) return {};
    return wavelength_[slot - 1];
}

std::array<int, kGlonassSlotCount> GlonassChannelTable::GetSlotChannels() const {
    return channel_;
}

bool GlonassChannelTable::UpdateSlotChannel(int slot, int channel) {
    if (!IsValidSlot(slot)) return false;
    int& current = channel_[slot - 1];
    if (!IsValidChannel(channel)) {
        // The slot keeps the wavelengths of its last valid channel.
        const bool changed = current != kGlonassNoChannel;
        current = kGlonassNoChannel;
        return changed;
    }
    if (channel == current) return false;
    current = channel;
    wavelength_[slot - 1] = WavelengthsByChannel(channel);
    return true;
}

void GlonassChannelTable::Reset() {
    for (int slot = 1; slot <= kGlonassSlotCount; ++slot) {
        channel_[slot - 1] = kDefaultSlotChannel[slot - 1];
        wavelength_[slot - 1] = WavelengthsByChannel(kDefaultSlotChannel[slot - 1]);
    }
}
