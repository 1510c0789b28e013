/*
 * Tests the fixture log writer and its frame builders on hand-made input. ObsText builds a small
 * RINEX 2.10 observation file whose three epochs each test a different way of mapping values.
 * NavText builds a navigation header with no records. The first test writes a log from both files
 * and checks where each RINEX value lands among the decoded measurement blocks. The other tests
 * call BuildPackedMeasFrame, BuildGpsEphemerisFrame and BuildIonoUtcAlmanacFrame directly with
 * values that do not fit their fields and expect a refusal that names the field; one more maps
 * accuracies in metres to URA indices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "message/CZephALM1B.h"
#include "message/CZephEPHEM1B.h"
#include "message/CZephMEAS1B.h"
#include "message/TextHelpers.h"
#include "platform/UniqueFile.h"
#include "tests/support/rinex/FixtureFrames.h"
#include "tests/support/rinex/PackedMeasEncoder.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/logtools/rinex/BroadcastPrn1.h"
#include "tests/logtools/rinex/RinexTextLines.h"
#include "tests/support/TempFile.h"

namespace {


// Slack for floating-point rounding in the tolerance checks.
constexpr double kSignalTolerance = 1e-9;

// Values of the hand-made epochs: C1 L1 D1 P1 C2 P2 L2 D2.
struct SatelliteValues {
    std::string id;
    std::string c1, l1, d1, p1, c2, p2, l2, d2;
};

// Writes the eight values as five on one line and three on the next, in the header's type order;
// id is not written.
std::string ValueLines(const SatelliteValues& v) {
    return v.c1 + v.l1 + v.d1 + v.p1 + v.c2 + "\n" + v.p2 + v.l2 + v.d2 + "\n";
}

// Field for an absent value.
const std::string kBlank = kRinexBlankValue;
const double kRange0 = 21000000.0;
const double kRange1 = 21000300.0;
const double kL1Offset = -74000000.0;  // the file's phase lies far from range / wavelength
const double kL2Offset = 1234567.0;

// Phase in cycles made from the range plus a fixed offset and a fractional extra, so the decoded
// phase's fraction can be checked against a known value.
double L1(double range, double extra) { return range / kGpsL1Wavelength + kL1Offset + extra; }
double L2(double range, double extra) { return range / kGpsL2Wavelength + kL2Offset + extra; }

// Header declaring the eight types, then three epochs.
std::string ObsText() {
    std::string text =
        RinexHeaderLine(FormatString("%9.2f%11s%-20s%-20s", 2.10, "", "OBSERVATION DATA", "M (MIXED)"),
                        "RINEX VERSION / TYPE") +
        RinexHeaderLine("     8    C1    L1    D1    P1    C2    P2    L2    D2", "# / TYPES OF OBSERV") +
        RinexHeaderLine("    30.000", "INTERVAL") + RinexHeaderLine("", "END OF HEADER");
    // Epoch 0: every signal of G07, SBAS S20 on L1, a GLONASS satellite that the log leaves out.
    text += RinexEpochLines(2005, 4, 2, 0, 0, 0.0, 0, {"G07", "S20", "R05"});
    // The ' ' and '8' on L1 give no loss of lock and strength 8, which the test expects to decode
    // as 47 dB-Hz.
    text += ValueLines({"G07", RinexValueField(kRange0), RinexValueField(L1(kRange0, 0.3), ' ', '8'),
                        RinexValueField(-1000.0), RinexValueField(kRange0 + 0.5), RinexValueField(kRange0 - 2.25),
                        RinexValueField(kRange0 - 3.5), RinexValueField(L2(kRange0 - 3.5, 0.6)), RinexValueField(-779.25)});
    text += ValueLines({"S20", RinexValueField(kRange0 + 15000000.0), RinexValueField(L1(kRange0 + 15000000.0, 0.2)),
                        RinexValueField(500.0), kBlank, kBlank, kBlank, kBlank, kBlank});
    text += ValueLines({"R05", RinexValueField(kRange0), kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank});
    // Epoch 1: an L1 slip in the file, an L2 phase that jumps far from its range.
    text += RinexEpochLines(2005, 4, 2, 0, 0, 30.0, 0, {"G07"});
    // '1', '1' sets loss-of-lock bit 0 and strength 1 on L1; the extra 5000.9 cycles move L2 far
    // from its range.
    text += ValueLines({"G07", RinexValueField(kRange1), RinexValueField(L1(kRange1, 0.7), '1', '1'), kBlank, kBlank,
                        kBlank, RinexValueField(kRange1 - 3.5), RinexValueField(L2(kRange1 - 3.5, 5000.9)), kBlank});
    // Epoch 2: L1 without its phase, L2 phase without P2, C2 alone.
    text += RinexEpochLines(2005, 4, 2, 0, 1, 0.0, 0, {"G07"});
    // C2 is the only L2 code here, and the L2 phase has no P2 to travel with.
    text += ValueLines({"G07", RinexValueField(kRange1), kBlank, kBlank, kBlank, RinexValueField(kRange1 - 2.0), kBlank,
                        RinexValueField(L2(kRange1, 0.1)), kBlank});
    return text;
}

// No leap seconds and no records.
std::string NavText() {
    return RinexHeaderLine(FormatString("%9.2f%11s%-20s", 2.10, "", "N: GPS NAV DATA"),
                           "RINEX VERSION / TYPE") +
           RinexHeaderLine("", "END OF HEADER");
}

// Copies each frame that decodes with 0 and stops at the first other result.
std::vector<CZephMEAS1B> ReadAllMeas(FILE* log, GlonassChannelTable& channels) {
    std::vector<CZephMEAS1B> frames;
    CZephMEAS1B meas(channels);
    while (meas.ReadFromFile(log, -1) == 0) frames.push_back(meas);
    return frames;
}

// Returns the block with this PRN and type, or null; the pointer points into m.
const MeasBlock* Find(const CZephMEAS1B& m, int prn, int type) {
    for (int i = 0; i < m.GetNumMeasBlocks(); ++i) {
        if (m.GetMeasBlock(i).GetPRN() == prn && m.GetMeasBlock(i).GetMeasType() == type)
            return &m.GetMeasBlock(i);
    }
    return nullptr;
}

// Distance to the nearest whole number (3.7 gives -0.3), so phases are compared modulo whole
// cycles.
double Fraction(double x) { return x - std::nearbyint(x); }

TEST(RinexFixtureSignalsTest, EachRinexValueGoesToItsSignal) {
    TempFile obs(ObsText());
    TempFile nav(NavText());
    UniqueFile log(std::tmpfile());
    std::string error;
    ASSERT_TRUE(WriteFixtureLog(obs.Path().string(), nav.Path().string(), log.get(), {}, &error)) << error;
    std::rewind(log.get());
    GlonassChannelTable channels;
    const std::vector<CZephMEAS1B> frames = ReadAllMeas(log.get(), channels);
    // One measurement frame per epoch.
    ASSERT_EQ(frames.size(), 3u);

    const double rangeTolerance = kFixtureRangeResolution / 2 + kSignalTolerance;
    const double phaseTolerance = kFixturePhaseResolution / 2 + 1e-6;
    {
        const CZephMEAS1B& m = frames[0];
        const MeasBlock* c1 = Find(m, 7, kMeasGpsL1CA);
        const MeasBlock* p1 = Find(m, 7, kMeasGpsL1P);
        const MeasBlock* p2 = Find(m, 7, kMeasGpsL2Code1);
        const MeasBlock* c2 = Find(m, 7, kMeasGpsL2Code0);
        // The RINEX SBAS satellite S20 is expected as PRN 120.
        const MeasBlock* sbas = Find(m, 120, kMeasGpsL1CA);
        ASSERT_TRUE(c1 && p1 && p2 && c2 && sbas);
        EXPECT_EQ(m.GetNumMeasBlocks(), 5) << "the GLONASS satellite is left out";
        EXPECT_NEAR(c1->GetPseudorange(), kRange0, rangeTolerance);
        EXPECT_NEAR(Fraction(c1->GetCarrierPhase() - L1(kRange0, 0.3)), 0.0, phaseTolerance);
        // The file's phase lies millions of cycles away, yet the decoded phase must sit within
        // half a cycle of range over wavelength while keeping the file's fraction.
        EXPECT_NEAR(c1->GetCarrierPhase(), kRange0 / kGpsL1Wavelength, 0.5) << "sent near its range";
        // Doppler tolerance is half the Doppler resolution divided by the L1 wavelength.
        EXPECT_NEAR(c1->GetDoppler(), -1000.0, kFixtureDopplerResolution / 2 / kGpsL1Wavelength + kSignalTolerance);
        EXPECT_FLOAT_EQ(c1->GetCN0(), 47.0f) << "strength 8";
        EXPECT_NEAR(p1->GetPseudorange(), kRange0 + 0.5, rangeTolerance);
        // P1 carries no phase; L1 travels with C1.
        EXPECT_EQ(p1->GetCpValid(), 0);
        EXPECT_NEAR(c2->GetPseudorange(), kRange0 - 2.25, rangeTolerance);
        EXPECT_NEAR(p2->GetPseudorange(), kRange0 - 3.5, rangeTolerance);
        EXPECT_NEAR(Fraction(p2->GetCarrierPhase() - L2(kRange0 - 3.5, 0.6)), 0.0, phaseTolerance);
        EXPECT_NEAR(p2->GetDoppler(), -779.25, kFixtureDopplerResolution / 2 / kGpsL2Wavelength + kSignalTolerance);
        EXPECT_FLOAT_EQ(p2->GetCN0(), float(kFixtureDefaultCn0));
        EXPECT_EQ(sbas->GetConstType(), kMeasConstSbas);
        EXPECT_NEAR(sbas->GetPseudorange(), kRange0 + 15000000.0, rangeTolerance);
        EXPECT_NEAR(sbas->GetDoppler(), 500.0, kFixtureDopplerResolution / 2 / kGpsL1Wavelength + kSignalTolerance);
        // Epoch 0 has no slip bits, so both counters start at 0.
        for (const MeasBlock* b : {c1, p2}) EXPECT_EQ(b->GetSlipCount(), 0);
    }
    {
        const CZephMEAS1B& m = frames[1];
        const MeasBlock* c1 = Find(m, 7, kMeasGpsL1CA);
        const MeasBlock* p2 = Find(m, 7, kMeasGpsL2Code1);
        ASSERT_TRUE(c1 && p2);
        // Epoch 1 is 30 s after epoch 0.
        EXPECT_EQ(m.GetTowMs(), frames[0].GetTowMs() + 30000);
        EXPECT_EQ(c1->GetSlipCount(), 1) << "the file's loss-of-lock bit 0";
        EXPECT_FLOAT_EQ(c1->GetCN0(), 30.0f) << "strength 1";
        EXPECT_EQ(c1->GetDpValid(), 0);
        EXPECT_NEAR(Fraction(c1->GetCarrierPhase() - L1(kRange1, 0.7)), 0.0, phaseTolerance);
        EXPECT_EQ(p2->GetSlipCount(), 1) << "a phase moved to a new whole-cycle offset is a slip";
        EXPECT_NEAR(Fraction(p2->GetCarrierPhase() - L2(kRange1 - 3.5, 5000.9)), 0.0, phaseTolerance);
        EXPECT_NEAR(p2->GetCarrierPhase(), (kRange1 - 3.5) / kGpsL2Wavelength, 0.5)
            << "moved next to its range";
    }
    {
        const CZephMEAS1B& m = frames[2];
        const MeasBlock* c1 = Find(m, 7, kMeasGpsL1CA);
        ASSERT_NE(c1, nullptr);
        EXPECT_NE(c1->GetPrValid(), 0);
        // A blank L1 leaves the phase invalid while C1's range stays valid.
        EXPECT_EQ(c1->GetCpValid(), 0);
        EXPECT_EQ(Find(m, 7, kMeasGpsL2Code1), nullptr) << "an L2 phase without P2 cannot be carried";
        ASSERT_NE(Find(m, 7, kMeasGpsL2Code0), nullptr);
        EXPECT_NEAR(Find(m, 7, kMeasGpsL2Code0)->GetPseudorange(), kRange1 - 2.0, rangeTolerance);
    }

    // Reads from the start again, where an almanac frame would have to be found.
    std::rewind(log.get());
    CZephALM1B alm(channels);
    EXPECT_EQ(alm.ReadFromFile(log.get(), -1), kReadFrameEndOfFile) << "no almanac without leap seconds";
}

// Smallest valid signal: only a range, a frequency index and C/N0 45, so each case can break a
// single field.
PackedMeasSignal Signal(double range, uint8_t frequency = 0) {
    PackedMeasSignal s;
    s.frequency = frequency;
    s.pseudorange = range;
    s.cn0 = 45;
    return s;
}

// Each case breaks one limit of BuildPackedMeasFrame, and the error must name both satellite 5 and
// the field.
TEST(RinexFixtureSignalsTest, PackedValuesOutsideTheirFieldsAreRefused) {
    struct Case {
        const char* name;
        std::vector<PackedMeasSignal> signals;
        const char* message;
    };
    PackedMeasSignal farPhase = Signal(2.0e7);
    farPhase.phaseValid = true;
    // 2100 cycles away from range over wavelength, which the carrier phase field is expected to
    // refuse.
    farPhase.carrierPhase = 2.0e7 / kGpsL1Wavelength + 2100.0;
    PackedMeasSignal strong = Signal(2.0e7);
    strong.cn0 = 64;
    PackedMeasSignal slipped = Signal(2.0e7);
    slipped.slipCount = 16;
    PackedMeasSignal fastL1 = Signal(2.0e7);
    fastL1.dopplerValid = true;
    fastL1.doppler = 1000.0;
    PackedMeasSignal fastL2 = Signal(2.0e7, 1);
    fastL2.dopplerValid = true;
    fastL2.doppler = -1000.0;
    const Case cases[] = {
        {"no signal", {}, "1 to 15 signals"},
        {"sixteen signals", std::vector<PackedMeasSignal>(16, Signal(2.0e7)), "1 to 15 signals"},
        {"ranges 400 m apart", {Signal(2.0e7), Signal(2.0e7 + 400.0, 1)}, "fine range"},
        {"range beyond the coarse field", {Signal(60.0e6)}, "coarse range"},
        {"phase far from its range", {farPhase}, "carrier phase"},
        {"C/N0 of 64", {strong}, "C/N0"},
        {"slip counter of 16", {slipped}, "slip counter"},
        {"Dopplers of one satellite far apart", {fastL1, fastL2}, "fine Doppler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string frame;
        std::string error;
        EXPECT_FALSE(BuildPackedMeasFrame(1316, 0, {PackedMeasSatellite{5, c.signals}}, frame, &error));
        EXPECT_NE(error.find("satellite 5"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Sets each accuracy on a copy of the PRN 1 record, builds and decodes the ephemeris frame and
// expects the listed URA index: 2.4 m gives 0 and 2.5 m gives 1.
TEST(RinexFixtureSignalsTest, AccuracyInMetresBecomesTheUraIndexOfItsRange) {
    const struct {
        double metres;
        int index;
    } cases[] = {{0.0, 0}, {2.4, 0},   {2.5, 1},     {2.8, 1},    {4.85, 2},
                 {6.0, 3}, {100.0, 9}, {6144.0, 14}, {7000.0, 15}};
    for (const auto& c : cases) {
        RinexTextNavRecord r = BroadcastPrn1TextRecord();
        r.svAccuracy = c.metres;
        std::string frame;
        std::string error;
        ASSERT_TRUE(BuildGpsEphemerisFrame(r, frame, &error)) << error;
        CZephEPHEM1B eph;
        ASSERT_TRUE(eph.Decode(frame.data(), int(frame.size())));
        EXPECT_EQ(eph.GetURA(), c.index) << c.metres << " m";
    }
}

// Each case pushes one record field past its width and expects an error naming it; then the
// almanac builder is tried with an oversized alpha0 and with no leap seconds.
TEST(RinexFixtureSignalsTest, NavigationValuesOutsideTheirFieldsAreRefused) {
    struct Case {
        const char* name;
        void (*change)(RinexTextNavRecord&);
        const char* message;
    };
    const Case cases[] = {
        {"6-bit health", [](RinexTextNavRecord& r) { r.svHealth = 64; }, "health"},
        {"10-bit IODC", [](RinexTextNavRecord& r) { r.iodc = 1024; }, "IODC"},
        {"eccentricity", [](RinexTextNavRecord& r) { r.e = 0.6; }, "e does not fit"},
        {"unknown transmission time", [](RinexTextNavRecord& r) { r.transmissionTime = 0.9999e9; },
         "unusable transmission time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RinexTextNavRecord r = BroadcastPrn1TextRecord();
        c.change(r);
        std::string frame;
        std::string error;
        EXPECT_FALSE(BuildGpsEphemerisFrame(r, frame, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }

    RinexTextNavFile nav;
    nav.leapSeconds = 13;
    nav.alpha[0] = 1.0e-6;  // 2^-30 units in a signed byte reach 1.2e-7
    std::string frame;
    std::string error;
    EXPECT_FALSE(BuildIonoUtcAlmanacFrame({1316, 0, 0, 0}, 1316, nav, frame, &error));
    EXPECT_NE(error.find("alpha0"), std::string::npos) << error;
    // A default file has no leap seconds, so the builder must refuse with that message.
    nav = RinexTextNavFile{};
    EXPECT_FALSE(BuildIonoUtcAlmanacFrame({1316, 0, 0, 0}, 1316, nav, frame, &error));
    EXPECT_NE(error.find("leap seconds"), std::string::npos) << error;
}

}  // namespace
