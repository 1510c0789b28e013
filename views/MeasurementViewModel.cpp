#include "views/MeasurementViewModel.h"

#include "message/CZephMEAS1B.h"
#include "message/GlonassChannelTable.h"
#include "message/TextHelpers.h"
#include "widgets/ColorRef.h"

namespace {

constexpr uint32_t kMarkColor = ColorRef::Rgb(0, 255, 255);

}  // namespace

MeasurementViewModel::MeasurementViewModel(const GlonassChannelTable& glonassChannels)
    : grids_{ViewCellGrid(kGpsRows, kGpsColumns), ViewCellGrid(kGlonassRows, kGlonassColumns),
             ViewCellGrid(kSbasRows, kGpsColumns)},
      glonassChannels_(glonassChannels) {}

void MeasurementViewModel::Update(const CZephMEAS1B& message) {
    gps_.fill(GpsRecord{});
    glonass_.fill(GlonassRecord{});
    sbas_.fill(GpsRecord{});
    for (int i = 0; i < message.GetNumMeasBlocks(); ++i) {
        const MeasBlock& block = message.GetMeasBlock(i);
        const int type = block.GetMeasType();
        const int number = block.GetPRN();
        if (type <= kMeasGpsL5Code0) {
            if (number >= kFirstSbasPrn && number < kFirstSbasPrn + kSbasRows)
                TakeGpsOrSbas(block, sbas_[size_t(number - kFirstSbasPrn)], false);
            else if (number >= 1 && number <= kGpsRows)
                TakeGpsOrSbas(block, gps_[size_t(number - 1)], true);
        } else if (type >= kMeasGlonassG1Code0 && type <= kMeasGlonassG2Code1) {
            if (number >= 1 && number <= kGlonassRows)
                TakeGlonass(block, glonass_[size_t(number - 1)], number);
        }
    }
    ShowGps(kGps);
    ShowGlonass();
    ShowGps(kSbas);
}

void MeasurementViewModel::TakeGpsOrSbas(const MeasBlock& block, GpsRecord& record, bool gps) {
    record.present = true;
    const int type = block.GetMeasType();
    const double range = block.GetPseudorange();
    const double phase = block.GetCarrierPhase();
    const bool phaseValid = block.GetCpValid() != 0;
    auto& v = record.values;
    if (type == kMeasGpsL1CA) {
        v[kCa] = range;
        if (phaseValid) {
            v[kL1MinusCa] = phase * kL1Wavelength - range;
            if (gps) {
                record.l1Quality = block.GetCarPhQual() != 0;
                record.l1HalfCycle = block.GetHalfCycAdj() != 0;
            }
        }
        if (block.GetPrValid()) record.reference = range;
        v[kCaCn0] = block.GetCN0();
        v[kCaDoppler] = block.GetDoppler();
        return;
    }
    if (type == kMeasGpsL2Code1) {
        v[kP2Cn0] = block.GetCN0();
        v[kP2Doppler] = block.GetDoppler();
    }
    if (record.reference <= 0) return;
    const double reference = record.reference;
    const bool quality = gps && block.GetCarPhQual() != 0;
    switch (type) {
        case kMeasGpsL1P:
            v[kP1MinusCa] = range - reference;
            break;
        case kMeasGpsL2Code1:
            v[kP2MinusCa] = range - reference;
            if (phaseValid) v[kL2MinusCa] = phase * kL2Wavelength - reference;
            if (quality) record.l2Quality = true;
            break;
        case kMeasGpsL2Code0:
            v[kL2cMinusCa] = range - reference;
            if (phaseValid) v[kL2cPhaseMinusCa] = phase * kL2Wavelength - reference;
            break;
        case kMeasGpsL5Code0:
            v[kL5QMinusCa] = range - reference;
            if (phaseValid) v[kL5MinusCa] = phase * kL5Wavelength - reference;
            if (quality) record.l5Quality = true;
            v[kL5QCn0] = block.GetCN0();
            v[kL5QDoppler] = block.GetDoppler();
            break;
        default:
            break;
    }
}

void MeasurementViewModel::TakeGlonass(const MeasBlock& block, GlonassRecord& record, int slot) {
    record.present = true;
    const int type = block.GetMeasType();
    const double range = block.GetPseudorange();
    const double phase = block.GetCarrierPhase();
    const bool rangeValid = block.GetPrValid() != 0;
    const bool phaseValid = rangeValid && block.GetCpValid() != 0;
    const bool dopplerValid = block.GetDpValid() != 0;
    const GlonassWavelengths wavelength = glonassChannels_.GetSlotWavelengths(slot);
    auto& v = record.values;
    if (type == kMeasGlonassG1Code0) {
        if (rangeValid) v[kG1c] = range;
        if (phaseValid) v[kL1cMinusG1c] = phase * wavelength.g1 - range;
        v[kG1cCn0] = block.GetCN0();
        if (dopplerValid) v[kG1Doppler] = block.GetDoppler();
        record.l1Quality = block.GetCarPhQual() != 0;
        record.l1HalfCycle = block.GetHalfCycAdj() != 0;
        if (rangeValid) record.reference = range;
        return;
    }
    if (record.reference <= 0) return;
    const double reference = record.reference;
    switch (type) {
        case kMeasGlonassG2Code0:
            if (rangeValid) v[kG2cMinusG1c] = range - reference;
            if (phaseValid) v[kL2MinusG1c] = phase * wavelength.g2 - reference;
            v[kG2cCn0] = block.GetCN0();
            if (dopplerValid) v[kG2Doppler] = block.GetDoppler();
            record.l2Quality = block.GetCarPhQual() != 0;
            break;
        case kMeasGlonassG1Code1:
            if (phaseValid) v[kL1pMinusG1c] = phase * wavelength.g1 - reference;
            if (rangeValid) v[kP1MinusG1c] = range - reference;
            if (dopplerValid) v[kGloP1Doppler] = block.GetDoppler();
            break;
        case kMeasGlonassG2Code1:
            if (rangeValid) v[kP2MinusG1c] = range - reference;
            if (dopplerValid) v[kGloP2Doppler] = block.GetDoppler();
            break;
        default:
            break;
    }
}

void MeasurementViewModel::ShowGps(List list) {
    ViewCellGrid& grid = grids_[list];
    grid.ClearCells();
    const bool gps = list == kGps;
    const int count = gps ? kGpsRows : kSbasRows;
    int row = 0;
    for (int i = 0; i < count; ++i) {
        const GpsRecord& record = gps ? gps_[size_t(i)] : sbas_[size_t(i)];
        if (!record.present) continue;
        const auto& v = record.values;
        const auto put = [&](int column, const char* format, GpsValue value) {
            if (v[value]) grid.Write(row, column, FormatString(format, *v[value]));
        };
        grid.Write(row, 0, FormatString("%u", unsigned(gps ? i + 1 : i + kFirstSbasPrn)));
        put(1, "%.2f", kCa);
        put(2, gps && record.l1HalfCycle ? "%.2f  +" : "%.2f", kL1MinusCa);
        put(3, "%.2f", kP1MinusCa);
        put(12, "%.3f", kL5QMinusCa);
        put(4, "%.2f", kP2MinusCa);
        put(5, gps ? "%.3f" : "%.2f", kL2MinusCa);
        // "L2C-CA (m)" is the phase, "L2C(code)-CA (m)" the code, as L and P pair elsewhere.
        put(6, "%.3f", kL2cPhaseMinusCa);
        put(7, "%.2f", kL2cMinusCa);
        put(8, "%.3f", kCaCn0);
        put(9, "%.3f", kP2Cn0);
        put(10, "%.3f", kCaDoppler);
        put(11, "%.3f", kP2Doppler);
        put(13, "%.3f", kL5MinusCa);
        put(14, "%.3f", kL5QCn0);
        put(15, "%.3f", kL5QDoppler);
        if (gps && record.l1Quality) grid.Color(row, 2, ColorRef::kBlack, kMarkColor);
        if (gps && record.l5Quality) grid.Color(row, 12, ColorRef::kBlack, kMarkColor);
        if (gps && record.l2Quality) grid.Color(row, 5, ColorRef::kBlack, kMarkColor);
        ++row;
    }
}

void MeasurementViewModel::ShowGlonass() {
    ViewCellGrid& grid = grids_[kGlonass];
    grid.ClearCells();
    int row = 0;
    for (int i = 0; i < kGlonassRows; ++i) {
        const GlonassRecord& record = glonass_[size_t(i)];
        if (!record.present) continue;
        const auto& v = record.values;
        const auto put = [&](int column, const char* format, GlonassValue value) {
            if (v[value]) grid.Write(row, column, FormatString(format, *v[value]));
        };
        grid.Write(row, 0, FormatString("%u", unsigned(i + 1)));
        put(1, "%.2f", kG1c);
        put(2, record.l1Quality ? "%.2f  +" : "%.2f", kL1cMinusG1c);
        put(3, "%.2f", kL1pMinusG1c);
        put(8, "%.2f", kG1cCn0);
        put(10, "%.3f", kG1Doppler);
        put(12, "%.3f", kGloP1Doppler);
        put(6, "%.2f", kG2cMinusG1c);
        put(7, "%.2f", kL2MinusG1c);
        put(9, "%.2f", kG2cCn0);
        put(11, "%.3f", kG2Doppler);
        put(4, "%.2f", kP1MinusG1c);
        put(5, "%.2f", kP2MinusG1c);
        put(13, "%.3f", kGloP2Doppler);
        if (record.l1HalfCycle) grid.Color(row, 2, ColorRef::kBlack, kMarkColor);
        if (record.l2Quality) grid.Color(row, 7, ColorRef::kBlack, kMarkColor);
        ++row;
    }
}
