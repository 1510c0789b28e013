#include "model/SkyFromChannelStatus.h"

#include <utility>

#include "message/CheckedNumber.h"

namespace {

// A mask word holds satellites 1 to 32.
constexpr int kMaskSatellites = 32;

std::optional<bool> UsedIn(const std::optional<uint32_t>& mask, int prn) {
    if (!mask || prn < 1 || prn > kMaskSatellites) return std::nullopt;
    return (*mask >> (prn - 1) & 1u) != 0;
}

}  // namespace

void SkyFromChannelStatus(const CZephCHNLSTATUS1B& status, const ReceiverFix& fix, ReceiverSky& sky) {
    sky.epoch.reset();
    if (status.GetTowMs() < kGpsMsPerWeek)
        sky.epoch = GpsTime{int32_t(status.GetTowMs()), int32_t(status.GetWeek())};
    sky.visible.reset();
    if (status.GetVisCount() != 0) sky.visible = status.GetVisCount();
    // Each satellite and its channels written over the ones before, in their storage.
    sky.satellites.resize(status.GetNumBlk());
    for (uint8_t index = 0; index < status.GetNumBlk(); ++index) {
        const ChnlStatusSatBlock& block = status.GetSatBlock(index);
        SkySatellite& satellite = sky.satellites[index];
        satellite.system = GnssSystemOfConstellation(block.GetSatType());
        satellite.prn = block.GetPRN();
        satellite.azimuthDeg = CheckedNumber(block.GetAzimuth(), 0, 360);
        satellite.elevationDeg = CheckedNumber(block.GetElev(), 0, 90);
        satellite.cn0DbHz.reset();
        satellite.used.reset();
        satellite.channels.clear();
        for (uint8_t c = 0; c < block.GetChBlk(); ++c) {
            const ChnlStatusChnlBlock& channel = block.GetChnlBlock(c);
            const std::optional<double> cn0 = CheckedNumber(channel.GetCN0DbHz(), 0, kLargestCn0DbHz);
            satellite.channels.push_back(
                {channel.GetChNum(), channel.GetSignalCode(), channel.GetChSt(), cn0});
            if (cn0 && (!satellite.cn0DbHz || *cn0 > *satellite.cn0DbHz)) satellite.cn0DbHz = cn0;
        }
    }
    MarkUsedSatellites(fix, sky);
}

bool MarkUsedSatellites(const ReceiverFix& fix, ReceiverSky& sky) {
    bool changed = false;
    for (SkySatellite& satellite : sky.satellites) {
        std::optional<bool> used;
        if (satellite.system == GnssSystem::kGps) used = UsedIn(fix.gpsUsedMask, satellite.prn);
        if (satellite.system == GnssSystem::kGlonass) used = UsedIn(fix.glonassUsedMask, satellite.prn);
        changed = changed || used != satellite.used;
        satellite.used = used;
    }
    return changed;
}
