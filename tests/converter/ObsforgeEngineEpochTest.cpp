// One decoded Obsforge measurement message into the epoch record: which signals of which system
// fill which observation types, which ones count the epoch as observed, and the frame week.

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexEpochView.h"
#include "logtools/rinex/RinexPhaseMemory.h"
#include "logtools/rinex/TessaviewRinexPolicy.h"
#include "logtools/rinex/obsforge/ObsforgeRinexPolicy.h"
#include "message/CMultiSystemMEAS1B.h"
#include "message/ReceiverMeasurements.h"
#include "tests/converter/ObsforgeEngineTestLog.h"
#include "tests/support/ExactDecode.h"

namespace {

using BandCode = std::pair<unsigned, unsigned>;

// The types with a value for the satellite, in the header's type order.
std::string PresentTypes(const RinexSatelliteView& sat) {
    const std::pair<const char*, int> types[] = {{"C1", kObsC1}, {"C2", kObsC2}, {"L1", kObsL1},
                                                 {"L2", kObsL2}, {"P2", kObsP2}, {"P1", kObsP1},
                                                 {"D1", kObsD1}, {"D2", kObsD2}};
    std::string present;
    for (const auto& [name, type] : types) {
        if (sat.Value(type)) present += std::string(present.empty() ? "" : " ") + name;
    }
    return present;
}

// A frame's measurements and the writers' view of them.
struct Epoch {
    ReceiverMeasurements measurements;
    RinexEpochView view;
};

// Every satellite of the epoch as "E09:C1 L1 D1", in the view's order.
std::vector<std::string> Describe(const Epoch& epoch) {
    static const char kLetters[] = "GRSCEJ";
    std::vector<std::string> out;
    for (const auto& [key, sat] : epoch.view.satellites) {
        out.push_back(kLetters[key.system] + std::to_string(key.number) + ":" + PresentTypes(sat));
    }
    return out;
}

void Build(const std::string& frame, bool rinex211, Epoch& epoch,
           const RinexProgramPolicy& program = ObsforgeRinexPolicy()) {
    GlonassChannelTable glonassChannels;
    CMultiSystemMEAS1B meas(glonassChannels);
    ASSERT_TRUE(DecodeExact(meas, frame));
    BuildEpochFromMeas(meas, epoch.measurements, rinex211, epoch.view, program);
}

std::string OneSatelliteFrame(uint8_t form, uint8_t byte, const std::vector<BandCode>& signals) {
    PackedSatellite sat = Satellite(byte, {});
    for (const auto& [band, code] : signals)
        sat.signals.push_back({SignalWord(form, band, code), 0, PhaseDoppler(0, 0)});
    return PackedMeasFrame(2250, 1000, form, {sat});
}

struct FillCase {
    const char* what;
    uint8_t form;
    uint8_t byte;
    std::vector<BandCode> signals;
    bool rinex211;
    std::vector<std::string> satellites;
    bool observed;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.what; }

class ObsforgeEpochFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ObsforgeEpochFill, FillsTheTypesOfItsSystem) {
    const FillCase& c = GetParam();
    Epoch epoch;
    Build(OneSatelliteFrame(c.form, c.byte, c.signals), c.rinex211, epoch);
    EXPECT_EQ(Describe(epoch), c.satellites);
    EXPECT_EQ(epoch.view.hasObservations, c.observed);
}

const std::vector<std::string> kNone;

INSTANTIATE_TEST_SUITE_P(
    Signals, ObsforgeEpochFill,
    ::testing::Values(
        FillCase{"Galileo C/A marks the epoch", kForm1, kGalileoByte, {{0, 0}}, true, {"E9:C1 L1 D1"}, true},
        FillCase{"Galileo types 4 and 5",
                 kForm1,
                 kGalileoByte,
                 {{0, 0}, {2, 0}, {2, 1}},
                 true,
                 {"E9:C1 L1 L2 P2 P1 D1 D2"},
                 true},
        FillCase{"Galileo types 1-3 fill nothing",
                 kForm1,
                 kGalileoByte,
                 {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
                 true,
                 {"E9:C1 L1 D1"},
                 true},
        FillCase{"Galileo of form 2 fills nothing",
                 kForm2,
                 kGalileoByte,
                 {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 2}},
                 true,
                 kNone,
                 false},
        FillCase{"BeiDou B1 marks the epoch", kForm2, kBeidouByte, {{0, 0}}, true, {"C12:C1 L1 D1"}, true},
        FillCase{"BeiDou types 22-25",
                 kForm2,
                 kBeidouByte,
                 {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
                 true,
                 {"C12:C1 C2 L1 L2 P2 P1 D1 D2"},
                 true},
        FillCase{"BeiDou types 26 and 27 fill nothing",
                 kForm2,
                 kBeidouByte,
                 {{0, 0}, {2, 0}, {2, 1}},
                 true,
                 {"C12:C1 L1 D1"},
                 true},
        FillCase{"BeiDou of form 1 fills nothing",
                 kForm1,
                 kBeidouByte,
                 {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}},
                 false,
                 kNone,
                 false},
        FillCase{"BeiDou without C2 in RINEX 2.10",
                 kForm2,
                 kBeidouByte,
                 {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
                 false,
                 {"C12:C1 L1 L2 P2 P1 D1 D2"},
                 true},
        FillCase{"QZSS L1 C/A marks the epoch", kForm2, kQzssByte, {{0, 0}}, true, {"J2:C1 L1 D1"}, true},
        FillCase{
            "QZSS L2 civil code", kForm2, kQzssByte, {{0, 0}, {1, 0}}, true, {"J2:C1 C2 L1 L2 D1 D2"}, true},
        FillCase{
            "QZSS L2 phase alone in RINEX 2.10", kForm1, kQzssByte, {{1, 0}}, false, {"J2:L2 D2"}, false},
        FillCase{"QZSS types 29, 30 and 32-34 fill nothing",
                 kForm2,
                 kQzssByte,
                 {{0, 0}, {0, 2}, {0, 3}, {1, 2}, {2, 0}, {2, 1}},
                 true,
                 {"J2:C1 L1 D1"},
                 true},
        FillCase{"GPS as before",
                 kForm2,
                 kGpsByte,
                 {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
                 true,
                 {"G3:C1 C2 L1 L2 P2 P1 D1 D2"},
                 true},
        FillCase{
            "GLONASS alone does not count", kForm2, kGlonassByte, {{0, 0}}, true, {"R5:C1 L1 D1"}, false},
        FillCase{"SBAS alone does not count", kForm2, kSbasByte, {{0, 0}}, true, {"S129:C1 L1 D1"}, false}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return "Case" + std::to_string(info.index); });

TEST(ObsforgeEpoch, EachMessageReplacesTheSatellitesOfEverySystem) {
    Epoch epoch;
    Build(PackedMeasFrame(2250, 1000, kForm1, SixSystemSatellites(kForm1)), true, epoch);
    EXPECT_EQ(Describe(epoch),
              (std::vector<std::string>{"G3:C1 L1 L2 P2 D1 D2", "R5:C1 L1 D1", "S129:C1 L1 D1",
                                        "E9:C1 L1 L2 P2 P1 D1 D2", "J2:C1 C2 L1 L2 D1 D2"}));
    Build(PackedMeasFrame(2250, 2000, kForm2, SixSystemSatellites(kForm2)), true, epoch);
    EXPECT_EQ(Describe(epoch),
              (std::vector<std::string>{"G3:C1 L1 L2 P2 D1 D2", "R5:C1 L1 D1", "S129:C1 L1 D1",
                                        "C12:C1 C2 L1 L2 P2 P1 D1 D2", "J2:C1 C2 L1 L2 D1 D2"}));
}

TEST(ObsforgeEpoch, QzssPrnsOfFormZeroRecordsAreFiledAsQzss) {
    const std::string frame = MeasFrame(2250, 1000, GpsL1({5, 193, 197, 198}));
    Epoch obsforge;
    Build(frame, true, obsforge);
    EXPECT_EQ(Describe(obsforge),
              (std::vector<std::string>{"G5:C1 L1 D1", "G198:C1 L1 D1", "J1:C1 L1 D1", "J5:C1 L1 D1"}));

    GlonassChannelTable glonassChannels;
    CZephMEAS1B tessaviewMeas(glonassChannels);
    ASSERT_TRUE(DecodeExact(tessaviewMeas, frame));
    Epoch tessaview;
    BuildEpochFromMeas(tessaviewMeas, tessaview.measurements, true, tessaview.view, TessaviewRinexPolicy());
    EXPECT_EQ(Describe(tessaview),
              (std::vector<std::string>{"G5:C1 L1 D1", "G193:C1 L1 D1", "G197:C1 L1 D1", "G198:C1 L1 D1"}));
}

// GPS PRN 193 is filed as QZSS J01. A frame whose only J01 signal is the P code on L2 with its phase
// keeps J01 in the epoch, though that signal has no QZSS code in RINEX 3: its phases are still
// remembered for the loss-of-lock digit of the next epoch written, two frames on. Without J01 in
// that frame, it starts afresh.
TEST(ObsforgeEpoch, QzssSatelliteWithOnlyAnL2PhaseStaysInTheEpoch) {
    const auto signal = [](uint8_t type, uint8_t slip) {
        TestSignal s;
        s.prn = 193;
        s.measType = type;
        s.slip = slip;
        return s;
    };
    const SatelliteKey j01{1, kRinexQzss};
    for (const bool allSignals : {false, true}) {
        SCOPED_TRACE(allSignals ? "RINEX 3" : "RINEX 2");
        for (const bool l2InMiddleFrame : {true, false}) {
            SCOPED_TRACE(l2InMiddleFrame ? "L2 alone in the middle frame" : "nothing in the middle frame");
            const std::vector<TestSignal> middle = l2InMiddleFrame
                                                       ? std::vector<TestSignal>{signal(kMeasGpsL2Code1, 0)}
                                                       : std::vector<TestSignal>{};
            const std::string frames[] = {
                MeasFrame(2250, 1000, {signal(kMeasGpsL1CA, 0), signal(kMeasGpsL2Code1, 0)}),
                MeasFrame(2250, 2000, middle),
                MeasFrame(2250, 3000, {signal(kMeasGpsL1CA, 1), signal(kMeasGpsL2Code1, 1)}),
            };
            RinexPhaseMemory phases;
            Epoch epoch;
            int lossOfLock = -1;
            for (size_t f = 0; f < std::size(frames); ++f) {
                GlonassChannelTable glonassChannels;
                CMultiSystemMEAS1B meas(glonassChannels);
                ASSERT_TRUE(DecodeExact(meas, frames[f]));
                BuildEpochFromMeas(meas, epoch.measurements, true, epoch.view, ObsforgeRinexPolicy(),
                                   allSignals);
                phases.Observe(epoch.view);
                if (f == 1) {
                    ASSERT_EQ(epoch.view.satellites.count(j01), l2InMiddleFrame ? 1u : 0u);
                    if (!l2InMiddleFrame) continue;
                    const RinexSatelliteView& sat = epoch.view.satellites.at(j01);
                    EXPECT_EQ(sat.PresentTypes(), 1u << kObsL2 | 1u << kObsP2 | 1u << kObsD2);
                    EXPECT_FALSE(sat.HasSignal());
                }
                if (f == 0) {
                    EXPECT_EQ(phases.LossOfLock(j01, 0, true, 0, epoch.view.seconds, 2.0), 0);
                } else if (f == 2) {
                    lossOfLock = phases.LossOfLock(j01, 0, true, 1, epoch.view.seconds, 2.0);
                }
            }
            // Written at 1 s and 3 s with a 2 s interval: the counter moved.
            EXPECT_EQ(lossOfLock, l2InMiddleFrame ? 1 : 0);
        }
    }
}

TEST(ObsforgeEpoch, FrameWeekFollowsTheProgramsWeekRule) {
    const ObsforgeRinexPolicy obsforge;
    const TessaviewRinexPolicy tessaview;
    const struct {
        uint16_t frameWeek;
        const RinexProgramPolicy& program;
        int week;
    } cases[] = {
        {165, obsforge, 2213},  {166, obsforge, 1190},  {1023, obsforge, 2047},
        {1024, obsforge, 1024}, {2300, obsforge, 2300}, {165, tessaview, 165},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameWeek);
        Epoch epoch;
        Build(PackedMeasFrame(c.frameWeek, 3000, kForm2, {Satellite(kGpsByte, {ExtWord(0, 0)})}), true, epoch,
              c.program);
        EXPECT_EQ(epoch.view.week, c.week);
        EXPECT_DOUBLE_EQ(epoch.view.seconds, 3.0);
    }
}

}  // namespace
