#include "logtools/dump/ChnlStatusSlotTable.h"

#include <stdexcept>

#include "message/CZephCHNLSTATUS1B.h"

namespace {

struct GroupLayout {
    int firstNumber;
    int count;
};

// In table order, indexed by SlotGroup.
constexpr GroupLayout kLayouts[ChnlStatusSlotTable::kGroupCount] = {
    {120, 19}, {1, 32}, {1, 32}, {1, 32}, {1, 32}, {1, 24}, {1, 24}, {1, 24}, {1, 24}, {1, 1},
};


constexpr int TotalSlots() {
    int total = 0;
    for (const GroupLayout& layout : kLayouts) total += layout.count;
    return total;
}

// The GPS signal family of a code, for GPS and SBAS satellites.
std::optional<SlotGroup> GpsFamily(uint8_t code) {
    switch (code) {
        case 0:
        case 3:
        case 11:
        case 13:
        case 15:
        case 17:
            return SlotGroup::kL1;
        case 1:
        case 4:
        case 12:
        case 14:
        case 16:
            return SlotGroup::kL2;
        case 5:
        case 6:
            return SlotGroup::kL2C;
        case 2:
        case 7:
        case 8:
            return SlotGroup::kL5;
        default:
            return std::nullopt;
    }
}

}  // namespace

int ChnlStatusSlotTable::FirstNumber(SlotGroup group) { return kLayouts[int(group)].firstNumber; }

int ChnlStatusSlotTable::SlotCount(SlotGroup group) { return kLayouts[int(group)].count; }

int ChnlStatusSlotTable::Offset(SlotGroup group) {
    static_assert(TotalSlots() == kSlotCount);
    int offset = 0;
    for (int g = 0; g < int(group); ++g) offset += kLayouts[g].count;
    return offset;
}

std::optional<SlotGroup> ChnlStatusSlotTable::GroupOf(uint8_t code, uint8_t satType) {
    switch (satType) {
        case kChnlSatGps:
            return GpsFamily(code);
        case kChnlSatSbas:
            // Every signal of an SBAS satellite shares its one slot.
            return GpsFamily(code) ? std::optional(SlotGroup::kW) : std::nullopt;
        case kChnlSatNumbers62To111:
            if (code >= 18 && code <= 21) return SlotGroup::kE5;
            if (code == 22 || code == 23) return SlotGroup::kE1;
            return std::nullopt;
        case kChnlSatGlonass:
            if (code == 26 || code == 28) return SlotGroup::kG1;
            if (code == 27 || code == 29) return SlotGroup::kG2;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

void ChnlStatusSlotTable::Clear() { slots_.fill(ChnlStatusSlot{}); }

void ChnlStatusSlotTable::Update(const CZephCHNLSTATUS1B& frame) {
    for (int s = 0; s < frame.GetNumBlk(); ++s) {
        const ChnlStatusSatBlock& sat = frame.GetSatBlock(uint8_t(s));
        for (int c = 0; c < sat.GetChBlk(); ++c) {
            const ChnlStatusChnlBlock& channel = sat.GetChnlBlock(uint8_t(c));
            const std::optional<SlotGroup> group =
                GroupOf(channel.GetSignalCode(), sat.GetSatType());
            if (!group) continue;
            const int index = sat.GetPRN() - FirstNumber(*group);
            if (index < 0 || index >= SlotCount(*group)) continue;
            ChnlStatusSlot& slot = slots_[size_t(Offset(*group) + index)];
            slot.value = channel.GetCN0DbHz();
            slot.azimuth = sat.GetAzimuth();
            slot.elevation = sat.GetElev();
            slot.state = channel.GetChSt();
        }
    }
    ChnlStatusSlot& hr = slots_[size_t(Offset(SlotGroup::kHR))];
    hr.value = frame.GetHrCN0();
    hr.state = frame.GetHrState();
}

const ChnlStatusSlot& ChnlStatusSlotTable::At(SlotGroup group, int index) const {
    if (index < 0 || index >= SlotCount(group)) throw std::out_of_range("slot index outside its group");
    return slots_[size_t(Offset(group) + index)];
}
