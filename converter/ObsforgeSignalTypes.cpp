#include "converter/ObsforgeSignalTypes.h"

#include "converter/ObsforgeSatellites.h"
#include "message/GlonassChannelTable.h"

namespace {

constexpr int kNoCode = -1;

struct SignalRow {
    ObsforgeSatSystem system;
    uint8_t band;
    int8_t shortWordCode;  // kNoCode: not produced by the short word
    int8_t extendedWordCode;
    uint8_t measType;
    ObsforgeCarrier carrier;
};

using C = ObsforgeCarrier;

constexpr SignalRow kRows[] = {
    {kObsforgeGps, 0, 0, 0, 0, C::kL1},
    {kObsforgeGps, 0, 1, 1, 1, C::kL1},
    {kObsforgeGps, 1, 0, 0, 3, C::kL2},
    {kObsforgeGps, 1, 1, 1, 2, C::kL2},
    {kObsforgeGps, 2, 0, 0, 4, C::kL5},
    {kObsforgeGps, 2, 1, 1, 5, C::kL5},
    {kObsforgeGps, 1, kNoCode, 2, 11, C::kL2},
    {kObsforgeGps, 0, kNoCode, 2, 12, C::kL1},
    {kObsforgeGps, 0, kNoCode, 3, 13, C::kL1},
    {kObsforgeSbas, 0, 0, 0, 0, C::kL1},
    {kObsforgeGlonass, 0, 0, 0, 6, C::kG1},
    {kObsforgeGlonass, 0, 1, 1, 8, C::kG1},
    {kObsforgeGlonass, 1, 0, 0, 7, C::kG2},
    {kObsforgeGlonass, 1, 1, 1, 9, C::kG2},
    {kObsforgeGalileo, 0, kNoCode, 0, 10, C::kL1},
    {kObsforgeGalileo, 0, kNoCode, 1, 14, C::kL1},
    {kObsforgeGalileo, 1, kNoCode, 0, 15, C::kL5},
    {kObsforgeGalileo, 1, kNoCode, 1, 16, C::kL5},
    {kObsforgeGalileo, 2, kNoCode, 0, 17, C::kE5b},
    {kObsforgeGalileo, 2, kNoCode, 1, 18, C::kE5b},
    {kObsforgeGalileo, 3, kNoCode, 2, 19, C::kE5},
    {kObsforgeBeiDou, 0, kNoCode, 0, 22, C::kB1},
    {kObsforgeBeiDou, 0, kNoCode, 1, 23, C::kB1},
    {kObsforgeBeiDou, 1, kNoCode, 0, 24, C::kE5b},
    {kObsforgeBeiDou, 1, kNoCode, 1, 25, C::kE5b},
    {kObsforgeBeiDou, 2, kNoCode, 0, 26, C::kE5b},
    {kObsforgeBeiDou, 2, kNoCode, 1, 27, C::kE5b},
    {kObsforgeQzss, 0, 0, 0, 28, C::kL1},
    {kObsforgeQzss, 0, 2, 2, 29, C::kL1},
    {kObsforgeQzss, 0, 3, 3, 30, C::kL1},
    {kObsforgeQzss, 1, 0, 0, 31, C::kL2},
    {kObsforgeQzss, 1, 1, 2, 32, C::kL2},
    {kObsforgeQzss, 2, 0, 0, 33, C::kL5},
    {kObsforgeQzss, 2, 1, 1, 34, C::kL5},
};

constexpr unsigned kBandCount = ObsforgeSignalTypeTable::kBandCount;
constexpr unsigned kCodeCount = ObsforgeSignalTypeTable::kCodeCount;

// Filled from the rows once, at compile time.
constexpr ObsforgeSignalTypeTable MakeSignalTypeTable() {
    ObsforgeSignalTypeTable table{};
    for (int extended = 0; extended < 2; ++extended) {
        for (const SignalRow& row : kRows) {
            const int code = extended != 0 ? row.extendedWordCode : row.shortWordCode;
            if (code == kNoCode) continue;
            ObsforgeSignalType& type = table.of[extended][row.system][row.band][code];
            if (type.kept) continue;  // the first row of a combination holds
            type = {true, row.measType, row.carrier};
        }
        // In the short word Galileo and BeiDou signals take the GPS types of the same band and code.
        if (extended == 0) {
            for (const ObsforgeSatSystem system : {kObsforgeGalileo, kObsforgeBeiDou}) {
                for (unsigned band = 0; band < kBandCount; ++band) {
                    for (unsigned code = 0; code < kCodeCount; ++code)
                        table.of[0][system][band][code] = table.of[0][kObsforgeGps][band][code];
                }
            }
        }
    }
    return table;
}

}  // namespace

constexpr ObsforgeSignalTypeTable kObsforgeSignalTypes = MakeSignalTypeTable();

double ObsforgeCarrierWavelength(ObsforgeCarrier carrier, uint8_t glonassSlot,
                                 const GlonassChannelTable& channels) {
    switch (carrier) {
        case ObsforgeCarrier::kL1:
            return kGpsL1Wavelength;
        case ObsforgeCarrier::kL2:
            return kGpsL2Wavelength;
        case ObsforgeCarrier::kL5:
            return kGpsL5Wavelength;
        case ObsforgeCarrier::kE5b:
            return kGalileoE5bWavelength;
        case ObsforgeCarrier::kE5:
            return kGalileoE5Wavelength;
        case ObsforgeCarrier::kB1:
            return kBeiDouB1Wavelength;
        case ObsforgeCarrier::kG1:
            return channels.GetSlotWavelength(glonassSlot, GlonassBand::G1);
        case ObsforgeCarrier::kG2:
            return channels.GetSlotWavelength(glonassSlot, GlonassBand::G2);
    }
    return 0.0;
}
