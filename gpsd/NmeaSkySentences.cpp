#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "gpsd/GpsdSkySource.h"
#include "gpsd/NmeaFromState.h"
#include "gpsd/NmeaSatellites.h"
#include "nmea/NmeaText.h"

namespace {

constexpr size_t kSatellitesPerSentence = 4;

// The value rounded to a whole number, with the digits given, or empty outside low..high.
std::string Whole(std::optional<double> value, double low, double high, int digits) {
    if (!value || !std::isfinite(*value)) return {};
    const long rounded = std::lround(*value);
    if (rounded < low || rounded > high) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%0*ld", digits, rounded);
    return text;
}

struct GsvSatellite {
    int number = 0;
    const SkySatellite* sky = nullptr;
};

std::string SatelliteFields(const GsvSatellite& s) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", s.number);
    std::optional<double> azimuth = s.sky->azimuthDeg;
    // 359.5 and up is written as north.
    if (azimuth && std::isfinite(*azimuth) && *azimuth >= 359.5 && *azimuth <= 360) azimuth = 0.0;
    return std::string(",") + number + "," + Whole(s.sky->elevationDeg, 0, 90, 2) + "," + Whole(azimuth, 0, 359, 3) +
           "," + Whole(s.sky->cn0DbHz, 0, 99, 2);
}

}  // namespace

std::string NmeaGsvFromState(const ReceiverState& state) {
    // The channel status's satellites, or without one those the measurements name.
    const ReceiverSky sky = GpsdSkyOf(state);
    std::map<int, std::vector<GsvSatellite>> bySystem;
    for (const SkySatellite& satellite : sky.satellites) {
        if (const auto id = NmeaSatelliteIdOf(satellite.system, satellite.prn))
            bySystem[id->systemId].push_back({id->number, &satellite});
    }
    std::string sentences;
    for (const auto& [systemId, satellites] : bySystem) {
        const size_t count = (satellites.size() + kSatellitesPerSentence - 1) / kSatellitesPerSentence;
        for (size_t sentence = 0; sentence < count; ++sentence) {
            char head[80];
            std::snprintf(head, sizeof head, ",%zu,%zu,%02zu", count, sentence + 1, satellites.size());
            std::string body = "$" + NmeaTalkerOf(systemId) + "GSV" + head;
            const size_t first = sentence * kSatellitesPerSentence;
            for (size_t i = first; i < satellites.size() && i < first + kSatellitesPerSentence; ++i)
                body += SatelliteFields(satellites[i]);
            sentences += NmeaSealed(body);
        }
    }
    return sentences;
}
