#include "message/MultiSystemSignalTypes.h"

#include "message/GlonassChannelTable.h"
#include "message/MultiSystemSatellites.h"

namespace {

constexpr int kNoCode = -1;

struct SignalRow {
    MultiSystemSatSystem system;
    uint8_t band;
    int8_t shortWordCode;  // kNoCode: not produced by the short word
    int8_t extendedWordCode;
    uint8_t measType;
    MultiSystemCarrier carrier;
};

using C = MultiSystemCarrier;

constexpr SignalRow kRows[] = {
    {kMultiSystemGps, 0, 0, 0, 0, C::kL1},
    {kMultiSystemGps, 0, 1, 1, 1, C::kL1},
    {kMultiSystemGps, 1, 0, 0, 3, C::kL2},
    {kMultiSystemGps, 1, 1, 1, 2, C::kL2},
    {kMultiSystemGps, 2, 0, 0, 4, C::kL5},
    {kMultiSystemGps, 2, 1, 1, 5, C::kL5},
    {kMultiSystemGps, 1, kNoCode, 2, 11, C::kL2},
    {kMultiSystemGps, 0, kNoCode, 2, 12, C::kL1},
    {kMultiSystemGps, 0, kNoCode, 3, 13, C::kL1},
    {kMultiSystemSbas, 0, 0, 0, 0, C::kL1},
    {kMultiSystemGlonass, 0, 0, 0, 6, C::kG1},
    {kMultiSystemGlonass, 0, 1, 1, 8, C::kG1},
    {kMultiSystemGlonass, 1, 0, 0, 7, C::kG2},
    {kMultiSystemGlonass, 1, 1, 1, 9, C::kG2},
    {kMultiSystemGalileo, 0, kNoCode, 0, 10, C::kL1},
    {kMultiSystemGalileo, 0, kNoCode, 1, 14, C::kL1},
    {kMultiSystemGalileo, 1, kNoCode, 0, 15, C::kL5},
    {kMultiSystemGalileo, 1, kNoCode, 1, 16, C::kL5},
    {kMultiSystemGalileo, 2, kNoCode, 0, 17, C::kE5b},
    {kMultiSystemGalileo, 2, kNoCode, 1, 18, C::kE5b},
    {kMultiSystemGalileo, 3, kNoCode, 2, 19, C::kE5},
    {kMultiSystemBeiDou, 0, kNoCode, 0, 22, C::kB1},
    {kMultiSystemBeiDou, 0, kNoCode, 1, 23, C::kB1},
    {kMultiSystemBeiDou, 1, kNoCode, 0, 24, C::kE5b},
    {kMultiSystemBeiDou, 1, kNoCode, 1, 25, C::kE5b},
    {kMultiSystemBeiDou, 2, kNoCode, 0, 26, C::kE5b},
    {kMultiSystemBeiDou, 2, kNoCode, 1, 27, C::kE5b},
    {kMultiSystemQzss, 0, 0, 0, 28, C::kL1},
    {kMultiSystemQzss, 0, 2, 2, 29, C::kL1},
    {kMultiSystemQzss, 0, 3, 3, 30, C::kL1},
    {kMultiSystemQzss, 1, 0, 0, 31, C::kL2},
    {kMultiSystemQzss, 1, 1, 2, 32, C::kL2},
    {kMultiSystemQzss, 2, 0, 0, 33, C::kL5},
    {kMultiSystemQzss, 2, 1, 1, 34, C::kL5},
};

constexpr unsigned kBandCount = MultiSystemSignalTypeTable::kBandCount;
constexpr unsigned kCodeCount = MultiSystemSignalTypeTable::kCodeCount;

// Filled from the rows once, at compile time.
constexpr MultiSystemSignalTypeTable MakeSignalTypeTable() {
    MultiSystemSignalTypeTable table{};
    for (int extended = 0; extended < 2; ++extended) {
        for (const SignalRow& row : kRows) {
            const int code = extended != 0 ? row.extendedWordCode : row.shortWordCode;
            if (code == kNoCode) continue;
            MultiSystemSignalType& type = table.of[extended][row.system][row.band][code];
            if (type.kept) continue;  // the first row of a combination holds
            type = {true, row.measType, row.carrier};
        }
        // In the short word Galileo and BeiDou signals take the GPS types of the same band and code.
        if (extended == 0) {
            for (const MultiSystemSatSystem system : {kMultiSystemGalileo, kMultiSystemBeiDou}) {
                for (unsigned band = 0; band < kBandCount; ++band) {
                    for (unsigned code = 0; code < kCodeCount; ++code)
                        table.of[0][system][band][code] = table.of[0][kMultiSystemGps][band][code];
                }
            }
        }
    }
    return table;
}

}  // namespace

constexpr MultiSystemSignalTypeTable kMultiSystemSignalTypes = MakeSignalTypeTable();

double MultiSystemGlonassWavelength(MultiSystemCarrier carrier, uint8_t glonassSlot,
                                    const GlonassChannelTable& channels) {
    switch (carrier) {
        case MultiSystemCarrier::kG1:
            return channels.GetSlotWavelength(glonassSlot, GlonassBand::G1);
        case MultiSystemCarrier::kG2:
            return channels.GetSlotWavelength(glonassSlot, GlonassBand::G2);
        default:
            return 0.0;
    }
}
