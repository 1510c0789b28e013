// The base's RTCM 3 read back by rtklib's convbin into RINEX 3: every epoch, satellite and signal of
// five systems returns, each value within its message's resolution, a continuous phase without a
// loss-of-lock flag; MSM7 of three-decimal values returns them exactly. The station messages land in the
// file's header.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/BaseMessageScheduler.h"
#include "model/EphemerisFromFrame.h"
#include "model/ReceiverModel.h"
#include "tests/base/ConvbinRtcm.h"
#include "tests/base/FiveSystemSeries.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

const GeodeticPosition kSite{-33.8679, 151.2073, 58.0};
constexpr double kAntennaHeightM = 1.2345;

class RtcmConvbinRoundTrip : public ::testing::TestWithParam<MsmKind> {
  protected:
    // The series through the scheduler into an .rtcm3 file, and convbin's RINEX 3 of it.
    Rinex3ObsFile RoundTrip(const std::vector<ReceiverMeasurements>& series) {
        FakeClock clock;
        BaseMessageSettings settings;
        settings.msm = GetParam();
        settings.stationId = 1234;
        settings.antenna.antennaDescriptor = "TRM57971.00     NONE";
        settings.antenna.antennaSerial = "5000123";
        BaseMessageScheduler scheduler(clock, settings);
        // The receiver's description as its replies bring it, through the model.
        ReceiverModel model(glonass_);
        for (const std::string& line :
             {std::string("[PRODUCTINFO]VERIDON,12345\r\n"), std::string("[VERSION]NAV, 1.04.2\r\n")})
            model.Take(line.substr(0, line.find(']') + 1), 0, 3, line.data(), int(line.size()));
        ReceiverState state = model.State();
        state.fix.leapSeconds = kSeriesLeapSeconds;
        // MSM4 carries no frequency channel: a decoder takes GLONASS's from its ephemerides.
        std::string stream;
        for (const std::string& frame : {GpsEphemerisFrame(kSeriesWeek, kSeriesStartMs, 3),
                                         GlonassEphemerisFrame(kSeriesWeek, kSeriesStartMs, 5),
                                         GlonassEphemerisFrame(kSeriesWeek, kSeriesStartMs, 24)}) {
            CZephEPHEM1B ephemeris;
            EXPECT_TRUE(ephemeris.Decode(frame.data(), int(frame.size())));
            EXPECT_TRUE(TakeEphemeris(ephemeris, state.ephemerides));
        }
        EXPECT_TRUE(scheduler.OnEphemerides(state.ephemerides, glonass_).empty())
            << "sent before the base position";
        scheduler.SetBasePosition(BasePosition::FromGeodetic(kSite, kAntennaHeightM));
        for (const ReceiverMeasurements& epoch : series) {
            state.measurements = epoch;
            for (const std::string& frame : scheduler.OnMeasurements(state, glonass_)) stream += frame;
            clock.Advance(std::chrono::seconds(1));
        }
        const std::string input = dir_.Write("base.rtcm3", stream);
        Rinex3ObsFile file;
        std::string error;
        EXPECT_TRUE(ConvbinRtcmToRinex(input, "2010/02/05", dir_.Path().string(), dir_.PathOf("base.nav"),
                                       file, &error))
            << error;
        return file;
    }

    GlonassChannelTable glonass_;
    TempDirectory dir_;
};

TEST_P(RtcmConvbinRoundTrip, GivesBackEveryEpochSatelliteAndSignalWithinTheResolution) {
    const std::vector<ReceiverMeasurements> series = FiveSystemSeries(6);
    const Rinex3ObsFile file = RoundTrip(series);
    // Three-decimal values: MSM7 gives them back exactly, MSM4 within half its resolution and the
    // printed decimal.
    MsmRoundTripTolerance tolerance = MsmTolerance(GetParam());
    const double printed =
        GetParam() == MsmKind::kMsm7 ? 1e-6 : kRinexPrintedHalf;  // 1e-6: doubles of 1e8 cycles
    if (GetParam() == MsmKind::kMsm7) tolerance = {0.0, 0.0, 0.0, true, 0.0};
    ASSERT_EQ(file.epochs.size(), series.size());
    ExpectEverySignalReadBack(file, series, glonass_, tolerance, printed);
}

// The receiver's ephemerides (all-zero terms here) come back as records of their satellites.
TEST_P(RtcmConvbinRoundTrip, ConvbinDecodesTheGpsAndGlonassEphemerides) {
    RoundTrip(FiveSystemSeries(2));
    const std::string nav = ReadFileBytes(dir_.Path() / "base.nav");
    for (const char* satellite : {"\nG03 ", "\nR05 ", "\nR24 "})
        EXPECT_NE(nav.find(satellite), std::string::npos) << satellite + 1 << " missing from\n" << nav;
}

// convbin leaves the header's position empty and tells what it read of 1033 only in its trace (at
// level 3; the traced run may crash on exit, so its status is not checked).
TEST_P(RtcmConvbinRoundTrip, ConvbinReadsTheReceiverAndAntennaDescriptors) {
    RoundTrip(FiveSystemSeries(2));
    // convbin writes its trace into the folder it runs in.
    const ChildProcessResult run = RunChildProcess(
        {"sh", "-c",
         "cd \"$0\" && exec convbin -r rtcm3 -tr 2010/02/05 00:00:00 -trace 3 -o traced.obs base.rtcm3",
         dir_.Path().string()});
    ASSERT_TRUE(run.started) << run.error;
    const std::string trace = ReadFileBytes(dir_.Path() / "convbin.trace");
    EXPECT_NE(trace.find("rtcm3 1033: ant=TRM57971.00     NONE:5000123 rec=VERIDON:1.04.2:12345"),
              std::string::npos);
    EXPECT_NE(trace.find("type=1006"), std::string::npos);
    EXPECT_EQ(trace.find("rtcm3 1006"), std::string::npos) << "convbin found fault with 1006";
}

// A GLONASS satellite on channel +10 has no value in MSM7's satellite info. Sent as "not known", its range
// comes back and its phase is never read on the wavelength of the channel the four bits would have
// wrapped onto (-6): a decoder that takes the channel from the 1020 gives it in cycles of channel +10,
// and convbin 2.4.3, which takes it from the satellite info alone, leaves the phase out.
TEST(RtcmConvbinGlonass, APhaseOnAChannelAboveSixIsNeverReadOnAnotherChannelsWavelength) {
    constexpr int kSlot = 5;
    constexpr int kChannel = 10;
    GlonassChannelTable glonass;
    glonass.UpdateSlotChannel(kSlot, kChannel);
    const double wavelength = glonass.GetSlotWavelength(kSlot, GlonassBand::G1);
    FakeClock clock;
    BaseMessageSettings settings;
    settings.msm = MsmKind::kMsm7;
    BaseMessageScheduler scheduler(clock, settings);
    ReceiverState state;
    state.fix.leapSeconds = kSeriesLeapSeconds;
    const std::string frame = GlonassEphemerisFrame(kSeriesWeek, kSeriesStartMs, kSlot);
    CZephEPHEM1B ephemeris;
    ASSERT_TRUE(ephemeris.Decode(frame.data(), int(frame.size())));
    ASSERT_TRUE(TakeEphemeris(ephemeris, state.ephemerides));
    scheduler.OnEphemerides(state.ephemerides, glonass);
    scheduler.SetBasePosition(BasePosition::FromGeodetic(kSite, 0.0));
    std::string stream;
    std::vector<double> phases;
    for (int epoch = 0; epoch < 3; ++epoch) {
        SignalMeasurement signal;
        signal.system = GnssSystem::kGlonass;
        signal.prn = kSlot;
        signal.measurementType = 6;  // G1 civil code
        ResolveSignal(signal);
        const double range = 20'000'000.0 + 500.0 * epoch;
        signal.pseudorangeM = range;
        signal.carrierPhaseCycles = std::round(range / wavelength) + 1.0e6 + 0.25;
        signal.cn0DbHz = 45.0;
        phases.push_back(*signal.carrierPhaseCycles);
        state.measurements.epoch = GpsTime{kSeriesStartMs + epoch * 1000, kSeriesWeek};
        state.measurements.bySignal = {signal};
        for (const std::string& out : scheduler.OnMeasurements(state, glonass)) stream += out;
        clock.Advance(std::chrono::seconds(1));
    }
    TempDirectory dir;
    Rinex3ObsFile file;
    std::string error;
    ASSERT_TRUE(ConvbinRtcmToRinex(dir.Write("base.rtcm3", stream), "2010/02/05", dir.Path().string(),
                                   dir.PathOf("base.nav"), file, &error))
        << error;
    ASSERT_EQ(file.epochs.size(), phases.size());
    for (size_t i = 0; i < phases.size(); ++i) {
        SCOPED_TRACE(i);
        const auto satellite = file.epochs[i].satellites.find("R05");
        ASSERT_NE(satellite, file.epochs[i].satellites.end());
        const auto range = satellite->second.find("C1C");
        ASSERT_NE(range, satellite->second.end());
        EXPECT_NEAR(range->second.value, 20'000'000.0 + 500.0 * double(i), 1e-3);
        const auto phase = satellite->second.find("L1C");
        if (phase == satellite->second.end()) continue;
        // The base takes whole cycles off; the fraction stays, on this channel's wavelength only.
        const double cycles = phase->second.value - phases[i];
        EXPECT_NEAR(cycles, std::round(cycles), 0.002);
    }
}

INSTANTIATE_TEST_SUITE_P(MsmKinds, RtcmConvbinRoundTrip, ::testing::Values(MsmKind::kMsm4, MsmKind::kMsm7),
                         [](const auto& info) { return info.param == MsmKind::kMsm7 ? "Msm7" : "Msm4"; });

}  // namespace
