#include "charts/ChartColours.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "message/TextHelpers.h"

namespace {

ChartRgb Mix(ChartRgb a, ChartRgb b, double t) {
    auto channel = [&](int shift) {
        const double from = (a >> shift) & 0xff, to = (b >> shift) & 0xff;
        return ChartRgb(std::lround(from + (to - from) * t)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

}  // namespace

ChartRgb ScaleColour(double value, double low, double high) {
    static constexpr ChartRgb kStops[] = {0x2040c0, 0x20a0e0, 0x20b040, 0xe0c020, 0xd02020};
    constexpr int kLast = int(std::size(kStops)) - 1;
    double t = high > low && std::isfinite(value) ? (value - low) / (high - low) : 0.0;
    t = std::clamp(t, 0.0, 1.0) * kLast;
    const int index = std::min(kLast - 1, int(t));
    return Mix(kStops[index], kStops[index + 1], t - index);
}

ChartRgb Cn0Colour(double cn0DbHz) { return ScaleColour(cn0DbHz, kCn0ScaleLow, kCn0ScaleHigh); }

ChartRgb SolutionKindColour(SolutionKind kind) {
    switch (kind) {
        case SolutionKind::kRtkFixed: return 0x20a040;
        case SolutionKind::kRtkFloat: return 0xe0a000;
        case SolutionKind::kDifferential: return 0x2070d0;
        case SolutionKind::kAutonomous: return 0xd03030;
        case SolutionKind::kNone: break;
    }
    return 0x909090;
}

const char* SolutionKindName(SolutionKind kind) {
    switch (kind) {
        case SolutionKind::kRtkFixed: return "RTK fixed";
        case SolutionKind::kRtkFloat: return "RTK float";
        case SolutionKind::kDifferential: return "Differential";
        case SolutionKind::kAutonomous: return "Autonomous";
        case SolutionKind::kNone: break;
    }
    return "No fix";
}

ChartRgb LineColour(size_t index) {
    static constexpr ChartRgb kColours[] = {0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd, 0x8c564b,
                                            0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf, 0x393b79, 0xad494a};
    return kColours[index % std::size(kColours)];
}

ChartRgb SystemColour(GnssSystem system) {
    switch (system) {
        case GnssSystem::kGps: return 0x1f77b4;
        case GnssSystem::kGlonass: return 0xd62728;
        case GnssSystem::kGalileo: return 0x2ca02c;
        case GnssSystem::kBeidou: return 0xff7f0e;
        case GnssSystem::kQzss: return 0x9467bd;
        case GnssSystem::kSbas: return 0x8c564b;
        case GnssSystem::kUnknown: break;
    }
    return 0x7f7f7f;
}

char SystemLetter(GnssSystem system) {
    switch (system) {
        case GnssSystem::kGps: return 'G';
        case GnssSystem::kGlonass: return 'R';
        case GnssSystem::kGalileo: return 'E';
        case GnssSystem::kBeidou: return 'C';
        case GnssSystem::kQzss: return 'J';
        case GnssSystem::kSbas: return 'S';
        case GnssSystem::kUnknown: break;
    }
    return '?';
}

const char* SystemName(GnssSystem system) {
    switch (system) {
        case GnssSystem::kGps: return "GPS";
        case GnssSystem::kGlonass: return "GLONASS";
        case GnssSystem::kGalileo: return "Galileo";
        case GnssSystem::kBeidou: return "BeiDou";
        case GnssSystem::kQzss: return "QZSS";
        case GnssSystem::kSbas: return "SBAS";
        case GnssSystem::kUnknown: break;
    }
    return "Unknown";
}

std::string SatelliteLabel(const HistorySatelliteKey& key) {
    return FormatString("%c%02d", SystemLetter(key.system), std::clamp(key.prn, 0, 999));
}

std::string SignalLabel(const HistorySignalKey& key) {
    std::string code;
    for (const char c : key.code) {
        if (c == '\0') break;
        // The code is ours, made from a table; anything else is not shown.
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) code += c;
    }
    return SatelliteLabel({key.system, key.prn}) + (code.empty() ? "" : " " + code);
}
