#include "tests/base/ConvbinRtcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "message/GlonassChannelTable.h"
#include "tests/base/FiveSystemSeries.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RtklibChecks.h"

MsmRoundTripTolerance MsmTolerance(MsmKind kind) {
    constexpr double kLightMsM = kGnssSpeedOfLight / 1000.0;
    if (kind == MsmKind::kMsm7) return {0x1p-30 * kLightMsM, 0x1p-32 * kLightMsM, 1.0 / 32, true, 0.00005};
    return {0x1p-25 * kLightMsM, 0x1p-30 * kLightMsM, 0.5, false};
}

bool ConvbinRtcmToRinex(const std::string& rtcmPath, const std::string& date, const std::string& workDir,
                        const std::string& navPath, Rinex3ObsFile& out, std::string* error) {
    const std::string output = workDir + "/convbin-of-rtcm.obs";
    // -tr takes the date and the time as two arguments.
    std::vector<std::string> args = {"convbin",  "-r",  "rtcm3", "-tr", date,
                                     "00:00:00", "-os", "-od",   "-o",  output};
    if (!navPath.empty()) args.insert(args.end(), {"-n", navPath});
    args.push_back(rtcmPath);
    if (!RunRtklibTool(args, workDir, error)) return false;
    return ReadRinex3ObsText(ReadFileBytes(output), out, error);
}

void ExpectEverySignalReadBack(const Rinex3ObsFile& file, const std::vector<ReceiverMeasurements>& series,
                               const GlonassChannelTable& glonass, const MsmRoundTripTolerance& tolerance,
                               double printed) {
    ASSERT_EQ(file.epochs.size(), series.size());
    std::map<std::string, double> cyclesTaken;  // per satellite and signal: constant over its arc
    size_t checked = 0;
    size_t expected = 0;
    for (size_t i = 0; i < series.size(); ++i) {
        const Rinex3Epoch& epoch = file.epochs[i];
        EXPECT_EQ(epoch.day, 5);
        EXPECT_EQ(epoch.hour, 0);
        EXPECT_EQ(epoch.minute, 0);
        EXPECT_NEAR(epoch.seconds, double(i), 1e-7);
        expected += series[i].bySignal.size();
        for (const SignalMeasurement& signal : series[i].bySignal) {
            const std::string name = RinexSatelliteName(signal);
            SCOPED_TRACE(name + " " + signal.SignalCode() + " epoch " + std::to_string(i));
            const auto satellite = epoch.satellites.find(name);
            ASSERT_NE(satellite, epoch.satellites.end());
            const auto& values = satellite->second;
            const auto value = [&](char type) {
                const auto found = values.find(type + signal.SignalCode());
                return found == values.end() ? std::nan("") : found->second.value;
            };
            const double wavelength = SeriesWavelength(signal, glonass);
            EXPECT_NEAR(value('C'), *signal.pseudorangeM, tolerance.rangeM + printed);
            // A phase tracked on without a slip: neither a loss of lock after its first epoch nor a
            // half-cycle ambiguity.
            const auto phase = values.find('L' + signal.SignalCode());
            ASSERT_NE(phase, values.end());
            EXPECT_EQ(phase->second.lossOfLock & 2, 0);
            if (i > 0) {
                EXPECT_EQ(phase->second.lossOfLock, 0);
            }
            const double cycles = value('L') - *signal.carrierPhaseCycles;
            EXPECT_NEAR(cycles, std::round(cycles), tolerance.phaseM / wavelength + printed);
            const auto [taken, added] = cyclesTaken.emplace(name + signal.SignalCode(), std::round(cycles));
            EXPECT_EQ(taken->second, std::round(cycles)) << "the whole cycles moved within an arc";
            EXPECT_NEAR(value('S'), *signal.cn0DbHz, tolerance.cn0DbHz + 1e-6);
            if (tolerance.doppler) {
                EXPECT_NEAR(value('D'), *signal.dopplerHz, tolerance.dopplerMs / wavelength + printed);
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, expected);
}
