#pragma once
// The fixed satellite-and-signal matrix of the channel-status matrix dumps: one slot per
// satellite number and signal group, holding the last C/N0, azimuth, elevation and channel state
// reported for it. Slots keep their values from frame to frame until Clear.

#include <array>
#include <cstdint>
#include <optional>

class CZephCHNLSTATUS1B;

enum class SlotGroup { kW, kL1, kL2, kL2C, kL5, kG1, kG2, kE1, kE5, kHR };

struct ChnlStatusSlot {
    double value = 0.0;  // C/N0, dB-Hz (the L-band channel: its raw byte)
    int azimuth = -1;    // degrees
    int elevation = -1;  // degrees
    int state = -1;      // channel state
};

class ChnlStatusSlotTable {
  public:
    static constexpr int kGroupCount = 10;

    // First satellite number and number of slots of a group.
    static int FirstNumber(SlotGroup group);
    static int SlotCount(SlotGroup group);
    // The group a channel of this signal code (P1Val bit cleared) and satellite type goes to;
    // none when such channels are not kept.
    static std::optional<SlotGroup> GroupOf(uint8_t code, uint8_t satType);

    void Clear();
    // Stores every channel of the frame that has a slot, then the L-band channel.
    void Update(const CZephCHNLSTATUS1B& frame);
    // index 0 .. SlotCount(group) - 1; throws std::out_of_range otherwise.
    const ChnlStatusSlot& At(SlotGroup group, int index) const;

  private:
    static constexpr int kSlotCount = 244;
    static int Offset(SlotGroup group);

    std::array<ChnlStatusSlot, kSlotCount> slots_{};
};
