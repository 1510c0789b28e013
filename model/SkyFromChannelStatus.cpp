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

ReceiverSky SkyFromChannelStatus(const CZephCHNLSTATUS1B& status, const ReceiverFix& fix) {
    ReceiverSky sky;
    if (status.GetTowMs() < kGpsMsPerWeek)
        sky.epoch = GpsTime{int32_t(status.GetTowMs()), int32_t(status.GetWeek())};
    if (status.GetVisCount() != 0) sky.visible = status.GetVisCount();
    for (uint8_t index = 0; index < status.GetNumBlk(); ++index) {
        const ChnlStatusSatBlock& block = status.GetSatBlock(index);
        SkySatellite satellite;
        satellite.system = GnssSystemOfConstellation(block.GetSatType());
        satellite.prn = block.GetPRN();
        satellite.azimuthDeg = CheckedNumber(block.GetAzimuth(), 0, 360);
        satellite.elevationDeg = CheckedNumber(block.GetElev(), 0, 90);
        for (uint8_t c = 0; c < block.GetChBlk(); ++c) {
            const ChnlStatusChnlBlock& channel = block.GetChnlBlock(c);
            const std::optional<double> cn0 = CheckedNumber(channel.GetCN0DbHz(), 0, kLargestCn0DbHz);
            satellite.channels.push_back(
                {channel.GetChNum(), channel.GetSignalCode(), channel.GetChSt(), cn0});
            if (cn0 && (!satellite.cn0DbHz || *cn0 > *satellite.cn0DbHz)) satellite.cn0DbHz = cn0;
        }
        sky.satellites.push_back(std::move(satellite));
    }
    MarkUsedSatellites(fix, sky);
    return sky;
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
