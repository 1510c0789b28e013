/*
 * Plants a C/N0 observation type S1 into the rover file, with values computed from each
 * satellite's elevation. It writes the file as RINEX 2 text and runs RunQualityCheck on it. The
 * reported mean and per-bin means are then compared with means the test computes itself from the
 * same planted values.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "message/BroadcastOrbit.h"
#include "quality/QualityCheck.h"
#include "tests/quality/QualityTestData.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexFixtureLog.h"

namespace {

// C/N0 that rises with elevation, planted as S1 in the real file: each elevation bin's mean and
// the mean above the mask are those of the values planted there.
TEST(QualityCn0Test, MeanAndElevationBinsAreThoseOfThePlantedValues) {
    QualityStation station = QualityStation::Read(FixtureObservationPath(), FixtureNavigationPath());
    QualitySky sky;
    FillSky(station, sky);
    const EcefPoint receiver{station.obs.approxX, station.obs.approxY, station.obs.approxZ};
    // The new type goes last, so each satellite's planted value has to sit at the last index.
    station.obs.types.push_back("S1");
    std::map<int, std::pair<double, long>> bins;  // lower edge -> sum, count
    double sumAbove = 0;
    long countAbove = 0;
    for (size_t e = 0; e < station.obs.epochs.size(); ++e) {
        for (RinexTextSatellite& sat : station.obs.epochs[e].satellites) {
            // Elevations come from the broadcast orbits, through a sky filled from the same
            // station.
            const std::optional<EcefPoint> position = sky.Position({'G', sat.number}, station.Time(e));
            ASSERT_TRUE(position) << sat.number;
            const double elevation = BroadcastOrbit::LookAnglesOf(receiver, *position).elevationDeg;
            RinexTextValue cn0;
            cn0.present = true;
            // The value rises 0.25 dB-Hz per degree, so 40° gives 40 dB-Hz.
            cn0.value = 30.0 + 0.25 * elevation;
            // Pads or cuts the satellite's values to the old type count, so the pushed value lands
            // in the S1 column.
            sat.values.resize(station.obs.types.size() - 1);
            sat.values.push_back(cn0);
            // Values below the horizon are still written to the file but left out of the expected
            // bins.
            if (elevation < 0) continue;
            // The bin key is the lower edge: 37.2° gives 30, which is named "30-40" below.
            auto& bin = bins[int(elevation / 10) * 10];
            bin.first += cn0.value;
            ++bin.second;
            // 10 matches the mask passed to RunQualityCheck, so the expected mean counts only
            // these values.
            if (elevation >= 10) {
                sumAbove += cn0.value;
                ++countAbove;
            }
        }
    }
    const TempDirectory dir;
    QualityReport report;
    std::string error;
    ASSERT_TRUE(RunQualityCheck(
        {dir.Write("cn0.05o", Rinex2Text(station.obs)), {FixtureNavigationPath()}, 10}, {}, report, error))
        << error;
    const QualitySignalReport& signal = report.signals.at("G 1C");
    ASSERT_TRUE(signal.cn0MeanDbHz);
    EXPECT_NEAR(*signal.cn0MeanDbHz, sumAbove / double(countAbove), 0.02);
    // Bins below the mask are reported too, so the number of bins must equal the test's own.
    ASSERT_EQ(signal.cn0ByElevation.size(), bins.size());
    for (const auto& [edge, sum] : bins) {
        const std::string name = std::to_string(edge) + "-" + std::to_string(edge + 10);
        ASSERT_EQ(signal.cn0ByElevation.count(name), 1u) << name;
        EXPECT_NEAR(signal.cn0ByElevation.at(name), sum.first / double(sum.second), 0.05) << name;
    }
    // The second band has no C/N0 of its own in the file.
    EXPECT_FALSE(report.signals.at("G 2W").cn0MeanDbHz);
}

}  // namespace
