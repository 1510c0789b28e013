#include "tests/base/FiveSystemFrames.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

#include "message/MultiSystemSatellites.h"
#include "message/MultiSystemSignalTypes.h"
#include "tests/base/FiveSystemSeries.h"
#include "tests/support/rinex/PackedMeasEncoder.h"

namespace {

constexpr int kQzssPrnOffset = 192;
constexpr unsigned kExtendedWordValues = 4;  // two bits each for the band and the code

// The satellite byte that names the measurement's satellite; 0 for none.
uint8_t SatelliteByte(const SignalMeasurement& signal) {
    const int system = ConstellationOfGnssSystem(signal.system);
    const int number = signal.system == GnssSystem::kQzss && signal.prn > kQzssPrnOffset
                           ? signal.prn - kQzssPrnOffset
                           : signal.prn;
    for (unsigned byte = 1; byte < 256; ++byte) {
        const MultiSystemSatellite satellite = MapMultiSystemSatellite(uint8_t(byte));
        if (satellite.converted && satellite.system == system && satellite.number == number)
            return uint8_t(byte);
    }
    return 0;
}

}  // namespace

ReceiverMeasurements CarriedByMeasFrame(const ReceiverMeasurements& epoch) {
    ReceiverMeasurements carried = epoch;
    std::erase_if(carried.bySignal,
                  [](const SignalMeasurement& signal) { return SatelliteByte(signal) == 0; });
    return carried;
}

std::string MultiSystemMeasFrame(const ReceiverMeasurements& epoch, const GlonassChannelTable& glonass) {
    std::vector<PackedMeasSatellite> satellites;  // in the order the epoch names them
    std::map<uint8_t, size_t> indexOf;
    for (const SignalMeasurement& signal : epoch.bySignal) {
        const std::string name = RinexSatelliteName(signal) + " " + signal.SignalCode();
        const uint8_t byte = SatelliteByte(signal);
        if (byte == 0) throw std::invalid_argument(name + ": no satellite byte");
        PackedMeasSignal packed;
        bool found = false;
        for (unsigned band = 0; band < kExtendedWordValues && !found; ++band) {
            for (unsigned code = 0; code < kExtendedWordValues && !found; ++code) {
                const MultiSystemSignalType type = MultiSystemSignalTypeOf(
                    uint8_t(ConstellationOfGnssSystem(signal.system)), band, code, true);
                if (!type.kept || type.measType != signal.measurementType) continue;
                packed.frequency = uint8_t(band);
                packed.code = uint8_t(code);
                found = true;
            }
        }
        if (!found) throw std::invalid_argument(name + ": no band and code");
        packed.wavelength = SeriesWavelength(signal, glonass);
        packed.pseudorange = signal.pseudorangeM.value();
        if (signal.carrierPhaseCycles) {
            const double nearRange = packed.pseudorange / packed.wavelength;
            packed.phaseValid = true;
            packed.carrierPhase =
                *signal.carrierPhaseCycles - std::round(*signal.carrierPhaseCycles - nearRange);
        }
        if (signal.dopplerHz) {
            packed.dopplerValid = true;
            packed.doppler = *signal.dopplerHz;
        }
        packed.cn0 = int(std::lround(signal.cn0DbHz.value_or(0)));
        packed.slipCount = signal.slipCount;
        const auto [index, added] = indexOf.emplace(byte, satellites.size());
        if (added) satellites.push_back({byte, {}});
        satellites[index->second].signals.push_back(packed);
    }
    std::string frame, error;
    const GpsTime time = epoch.epoch.value();
    if (!BuildPackedMeasFrame(uint16_t(time.week), uint32_t(time.millisecondsOfWeek), satellites, frame,
                              &error))
        throw std::invalid_argument(error);
    return frame;
}
