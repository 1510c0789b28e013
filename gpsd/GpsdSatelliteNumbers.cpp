#include "gpsd/GpsdSatelliteNumbers.h"

std::optional<GpsdSatelliteNumbers> GpsdNumbersOf(GnssSystem system, int prn) {
    if (prn < 1) return std::nullopt;
    switch (system) {
        case GnssSystem::kGps:
            return GpsdSatelliteNumbers{0, prn, prn};
        case GnssSystem::kSbas:
            return GpsdSatelliteNumbers{1, prn, prn};
        case GnssSystem::kGalileo:
            return GpsdSatelliteNumbers{2, prn, 300 + prn};
        case GnssSystem::kBeidou:
            return GpsdSatelliteNumbers{3, prn, 400 + prn};
        case GnssSystem::kQzss:
            // The receiver may name QZSS by its PRN (193-202) or by its number in the system.
            return prn > 192 ? GpsdSatelliteNumbers{5, prn - 192, prn} : GpsdSatelliteNumbers{5, prn, prn + 192};
        case GnssSystem::kGlonass:
            return GpsdSatelliteNumbers{6, prn, 64 + prn};
        case GnssSystem::kUnknown:
            break;
    }
    return std::nullopt;
}
