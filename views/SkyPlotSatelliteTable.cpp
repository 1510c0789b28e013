#include "views/SkyPlotSatelliteTable.h"

#include <cmath>

#include "message/CZephCHNLSTATUS1B.h"
#include "message/CZephHRSATLIST1B.h"
#include "message/Units.h"
#include "views/ChannelSignalNames.h"

namespace {

constexpr int kHighestElevation = 90;

}  // namespace

SkyPlotClass SkyPlotSatelliteTable::ClassOf(uint8_t satType, int id, int signalCode) {
    switch (satType) {
        case kChnlSatGps:
            return SkyPlotClass::Gps;
        case kChnlSatSbas:
            return SkyPlotClass::Sbas;
        case kChnlSatGlonass:
            return SkyPlotClass::Glonass;
        default:
            break;
    }
    if (signalCode == ChannelSignalNames::kGlonassG1C || signalCode == ChannelSignalNames::kGlonassG2C)
        return SkyPlotClass::Glonass;
    if (id >= kFirstCorrectionId) return SkyPlotClass::Correction;
    return id < 120 ? SkyPlotClass::Gps : SkyPlotClass::Sbas;
}

void SkyPlotSatelliteTable::Replace(std::vector<SkyPlotSatellite>& list, std::vector<SkyPlotSatellite>& next) {
    if (next == list) return;
    list.swap(next);
    ++version_;
}

bool SkyPlotSatelliteTable::TakeChannelStatus(const CZephCHNLSTATUS1B& message) {
    next_.clear();
    for (uint8_t b = 0; b < message.GetNumBlk() && int(next_.size()) < kMaxSatellites; ++b) {
        const ChnlStatusSatBlock& block = message.GetSatBlock(b);
        if (block.GetElev() > kHighestElevation) continue;
        SkyPlotSatellite satellite;
        satellite.id = block.GetPRN();
        satellite.elevation = block.GetElev();
        satellite.azimuth = block.GetAzimuth();
        if (block.GetChBlk() > 0)
            satellite.signalCode = block.GetChnlBlock(uint8_t(block.GetChBlk() - 1)).GetSignalCode();
        satellite.kind = ClassOf(block.GetSatType(), satellite.id, satellite.signalCode);
        next_.push_back(satellite);
    }
    Replace(tracked_, next_);
    return !tracked_.empty();
}

bool SkyPlotSatelliteTable::CorrectionAzimuth(double latitude, double longitude, double satelliteLongitude,
                                              int& azimuth) {
    const double d = (longitude - satelliteLongitude) / kDegreesPerRadian;
    const double phi = latitude / kDegreesPerRadian;
    double a = std::atan(std::tan(d) / std::sin(phi)) * kDegreesPerRadian + 180.0;
    if (latitude < 0) a -= 180.0;
    if (a < 0) a += 360.0;
    if (!std::isfinite(a)) return false;
    azimuth = int(a);
    return true;
}

void SkyPlotSatelliteTable::TakeCorrectionList(const CZephHRSATLIST1B& message, double latitude,
                                               double longitude) {
    next_.clear();
    for (int i = 0; i < message.GetNumSatBlocks(); ++i) {
        if (int(tracked_.size() + next_.size()) >= kMaxSatellites) break;
        const HrSatBlock& block = message.GetSatBlock(i);
        if (block.GetSatId() < kFirstCorrectionId || block.GetSatId() > kLastCorrectionId) continue;
        if (block.GetLook() == 0 || block.GetLook() > kHighestElevation) continue;
        SkyPlotSatellite satellite;
        satellite.id = block.GetSatId();
        satellite.elevation = block.GetLook();
        satellite.kind = SkyPlotClass::Correction;
        if (!CorrectionAzimuth(latitude, longitude, block.GetLongitude(), satellite.azimuth)) continue;
        next_.push_back(satellite);
    }
    Replace(corrections_, next_);
}

std::vector<SkyPlotSatellite> SkyPlotSatelliteTable::Drawn() const {
    std::vector<SkyPlotSatellite> drawn;
    for (const auto* list : {&tracked_, &corrections_})
        for (const SkyPlotSatellite& satellite : *list)
            if (int(drawn.size()) < kMaxSatellites) drawn.push_back(satellite);
    return drawn;
}

void SkyPlotSatelliteTable::Clear() {
    if (IsEmpty()) return;
    tracked_.clear();
    corrections_.clear();
    ++version_;
}
