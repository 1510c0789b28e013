#include "ntrip/NtripStatusTexts.h"

#include <cctype>
#include <cmath>

#include "message/TextHelpers.h"

namespace {

constexpr double kKilo = 1000;
constexpr uint64_t kLargestInBytes = 9999;
constexpr int64_t kTenthsUnderMs = 10000;
constexpr int64_t kSecondsUnderMs = 120000;

bool IsCount(double value) { return std::isfinite(value) && value >= 0; }

// A system's multiple signal messages: the first of their seven numbers.
struct MsmBlock {
    int first;
    const char* system;
};
constexpr MsmBlock kMsmBlocks[] = {{1071, "GPS"},  {1081, "GLONASS"}, {1091, "Galileo"}, {1101, "SBAS"},
                                   {1111, "QZSS"}, {1121, "BeiDou"},  {1131, "NavIC"}};
constexpr int kMsmCount = 7;

struct NamedMessage {
    int number;
    const char* name;
};
// RTCM 10403.3's messages a caster commonly sends besides the MSM.
constexpr NamedMessage kNamedMessages[] = {
    {1001, "GPS L1 RTK"},
    {1002, "GPS L1 RTK, extended"},
    {1003, "GPS L1/L2 RTK"},
    {1004, "GPS L1/L2 RTK, extended"},
    {1005, "Station position"},
    {1006, "Station position and height"},
    {1007, "Antenna"},
    {1008, "Antenna and serial number"},
    {1009, "GLONASS L1 RTK"},
    {1010, "GLONASS L1 RTK, extended"},
    {1011, "GLONASS L1/L2 RTK"},
    {1012, "GLONASS L1/L2 RTK, extended"},
    {1013, "System parameters"},
    {1019, "GPS ephemeris"},
    {1020, "GLONASS ephemeris"},
    {1033, "Receiver and antenna"},
    {1041, "NavIC ephemeris"},
    {1042, "BeiDou ephemeris"},
    {1044, "QZSS ephemeris"},
    {1045, "Galileo F/NAV ephemeris"},
    {1046, "Galileo I/NAV ephemeris"},
    {1230, "GLONASS code-phase biases"},
};

const char* StateWord(NtripClientState state) {
    switch (state) {
        case NtripClientState::kStopped:
            return "Stopped";
        case NtripClientState::kConnecting:
            return "Connecting";
        case NtripClientState::kWaitingForPosition:
            return "Waiting for position";
        case NtripClientState::kReceiving:
            return "Receiving";
        case NtripClientState::kRetrying:
            return "Retrying";
        case NtripClientState::kFailed:
            return "Failed";
    }
    return "";
}

}  // namespace

std::string NtripStatusTexts::StateText(const NtripClientStatus& status) {
    if (status.state == NtripClientState::kRetrying)
        return FormatString("Retrying in %d s", status.retryInS > 0 ? status.retryInS : 0);
    return StateWord(status.state);
}

std::string NtripStatusTexts::ByteCountText(uint64_t bytes) {
    if (bytes <= kLargestInBytes) return FormatString("%llu bytes", static_cast<unsigned long long>(bytes));
    const double kilo = double(bytes) / kKilo;
    if (kilo < kKilo * 10) return FormatString("%.1f kB", kilo);
    return FormatString("%.1f MB", kilo / kKilo);
}

std::string NtripStatusTexts::RateText(double bytesPerSecond) {
    const double rate = IsCount(bytesPerSecond) ? bytesPerSecond : 0;
    if (rate < kKilo) return FormatString("%.0f B/s", rate);
    return FormatString("%.1f kB/s", rate / kKilo);
}

std::string NtripStatusTexts::AgeText(const std::optional<int64_t>& lastDataMs, int64_t nowMs) {
    if (!lastDataMs) return "no data yet";
    const int64_t ageMs = nowMs > *lastDataMs ? nowMs - *lastDataMs : 0;
    if (ageMs < kTenthsUnderMs) return FormatString("%.1f s", double(ageMs) / 1000);
    const long long seconds = ageMs / 1000;
    if (ageMs < kSecondsUnderMs) return FormatString("%lld s", seconds);
    return FormatString("%lld min %02lld s", seconds / 60, seconds % 60);
}

std::string NtripStatusTexts::DistanceText(double metres) {
    if (!IsCount(metres)) return "";
    return FormatString("%.1f km", metres / kKilo);
}

std::string NtripStatusTexts::PositionText(const GeodeticPosition& position) {
    const double lat = position.latitudeDeg;
    const double lon = position.longitudeDeg;
    if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(position.heightM) ||
        std::fabs(lat) > 90 || std::fabs(lon) > 180)
        return "";
    return FormatString("%.6f\u00b0 %c, %.6f\u00b0 %c, %.1f m", std::fabs(lat), lat < 0 ? 'S' : 'N',
                        std::fabs(lon), lon < 0 ? 'W' : 'E', position.heightM);
}

std::string NtripStatusTexts::RtcmMessageName(int number) {
    for (const MsmBlock& block : kMsmBlocks)
        if (number >= block.first && number < block.first + kMsmCount)
            return FormatString("%s MSM%d", block.system, number - block.first + 1);
    for (const NamedMessage& message : kNamedMessages)
        if (message.number == number) return message.name;
    return "";
}

std::string NtripStatusTexts::CorrectionsLine(const NtripClientStatus& status, const std::string& mountpoint,
                                              int64_t nowMs) {
    if (!status.Running()) return "";
    const std::string lead = "NTRIP " + mountpoint + ": ";
    if (status.state == NtripClientState::kReceiving && status.lastDataMs)
        return lead + AgeText(status.lastDataMs, nowMs);
    std::string state = StateText(status);
    for (char& c : state) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lead + state;
}
