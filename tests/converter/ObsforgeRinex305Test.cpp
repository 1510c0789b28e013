// A log with GPS, GLONASS, SBAS, BeiDou, Galileo and QZSS in both packed forms converted to RINEX
// 3.05 by Obsforge's rules: every signal under its code, each value back within the log's
// resolution, the header from what the log carried, the loss-of-lock bits.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "message/GlonassChannelTable.h"
#include "tests/converter/ObsforgeEngineTestLog.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/Rinex3TextReader.h"
#include "tests/support/rinex/RinexTestLog.h"
#include "tests/support/rinex/RtklibChecks.h"

namespace {

constexpr double kC = 299792458.0;
constexpr int kEpochs = 4;
constexpr uint32_t kCoarseDoppler = 7;  // 70 m/s
constexpr int kGlonassChannel = 3;      // slot 5 after the log's almanac

struct SignalSpec {
    unsigned band;
    unsigned code;
    const char* rinexCode;
    double carrierMHz;  // 0: GLONASS G1 of the channel, -1: G2
};

struct SatSpec {
    uint8_t byte;
    const char* id;
    uint32_t coarse;  // 100 m
    std::vector<SignalSpec> form1;
    std::vector<SignalSpec> form2;
};

const std::vector<SatSpec>& Satellites() {
    static const std::vector<SatSpec> sats = {
        {kGpsByte,
         "G03",
         210000,
         {{0, 0, "1C", 1575.42}, {1, 1, "2W", 1227.60}, {2, 0, "5Q", 1176.45}},
         {{0, 0, "1C", 1575.42}, {1, 1, "2W", 1227.60}, {1, 2, "2S", 1227.60}, {0, 2, "1L", 1575.42}}},
        {kGlonassByte,
         "R05",
         220000,
         {{0, 0, "1C", 0}, {1, 0, "2C", -1}},
         {{0, 0, "1C", 0}, {1, 0, "2C", -1}}},
        // Galileo's second band in the short word is E5b, its phase moved off the L2 wavelength.
        {kGalileoByte,
         "E09",
         230000,
         {{0, 0, "1C", 1575.42}, {1, 0, "7Q", 1207.14}, {2, 0, "5Q", 1176.45}},
         {{0, 0, "1C", 1575.42}, {2, 0, "7Q", 1207.14}, {3, 2, "8Q", 1191.795}, {1, 1, "5I", 1176.45}}},
        {kSbasByte, "S29", 240000, {{0, 0, "1C", 1575.42}}, {{0, 0, "1C", 1575.42}}},
        // BeiDou B2I from the short word's L2 band and B3 from the extended word's band 2 are both
        // decoded with another carrier's wavelength.
        {kBeidouByte,
         "C12",
         250000,
         {{0, 0, "1P", 1575.42}, {1, 0, "7I", 1207.14}},
         {{0, 0, "2I", 1561.098}, {1, 0, "7I", 1207.14}, {2, 0, "6I", 1268.52}}},
        {kQzssByte,
         "J02",
         260000,
         {{0, 0, "1C", 1575.42}, {1, 0, "2L", 1227.60}, {2, 0, "5Q", 1176.45}},
         {{0, 0, "1C", 1575.42}, {0, 3, "1Z", 1575.42}, {1, 0, "2L", 1227.60}}},
    };
    return sats;
}

uint8_t FormOf(int epoch) { return epoch % 2 == 0 ? kForm1 : kForm2; }

// Each signal's fields, from its place and the epoch.
uint16_t Fine(size_t signal, int epoch) { return uint16_t(1000 + 111 * signal + 3 * size_t(epoch)); }
uint32_t PhaseField(size_t signal, int epoch) { return uint32_t(500 + 17 * signal + size_t(epoch)); }
uint32_t DopplerField(size_t signal) { return uint32_t(200 + 9 * signal); }
unsigned Cn0(size_t signal) { return unsigned(30 + 2 * signal); }
// GPS C/A slips once, between epochs 1 and 2; Galileo's AltBOC phase is of reduced quality in epoch 3.
unsigned Slip(const SatSpec& sat, const SignalSpec& signal, int epoch) {
    return sat.byte == kGpsByte && signal.band == 0 && signal.code == 0 && epoch >= 2 ? 1 : 0;
}
bool ReducedQuality(const SatSpec& sat, const SignalSpec& signal, int epoch) {
    return sat.byte == kGalileoByte && signal.band == 3 && epoch == 3;
}

std::string Epochs() {
    std::string log;
    for (int epoch = 0; epoch < kEpochs; ++epoch) {
        const uint8_t form = FormOf(epoch);
        std::vector<PackedSatellite> packed;
        for (const SatSpec& sat : Satellites()) {
            PackedSatellite p{sat.byte, sat.coarse, kCoarseDoppler, {}};
            const auto& signals = form == kForm1 ? sat.form1 : sat.form2;
            for (size_t i = 0; i < signals.size(); ++i) {
                const SignalSpec& s = signals[i];
                const unsigned slip = Slip(sat, s, epoch);
                const uint16_t word = form == kForm1 ? Form1Word(s.band, s.code, Cn0(i), slip)
                                                     : ExtWord(s.band, s.code, Cn0(i), slip, 0,
                                                               ReducedQuality(sat, s, epoch) ? 1 : 0);
                p.signals.push_back(
                    {word, Fine(i, epoch), PhaseDoppler(PhaseField(i, epoch), DopplerField(i))});
            }
            packed.push_back(p);
        }
        log += PackedMeasFrame(kTestWeek, EpochMs(epoch), form, packed);
    }
    return log;
}

std::string Log() {
    return GpsAlmanacFrame(kTestWeek, 15) + GlonassAlmanacFrame(kGlonassSlot, kGlonassChannel) +
           SecondPositionFrame(kTestWeek, kTestDayMs, kSite) + Ephemerides() + Epochs();
}

double CarrierHz(const SignalSpec& signal) {
    if (signal.carrierMHz == 0) return (1602.0 + 0.5625 * kGlonassChannel) * 1e6;
    if (signal.carrierMHz < 0) return (1246.0 + 0.4375 * kGlonassChannel) * 1e6;
    return signal.carrierMHz * 1e6;
}

// The path of the RINEX 3.05 observation file among the files of the folder; empty when none.
std::string Rinex305ObsPath(const TempDirectory& dir) {
    for (const std::string& name : dir.FileNames()) {
        const std::string text = ReadFileBytes(dir.Path() / name);
        if (text.rfind("     3.05           OBSERVATION DATA", 0) == 0) return dir.PathOf(name);
    }
    return "";
}

std::string Rinex305ObsText(const TempDirectory& dir) {
    const std::string path = Rinex305ObsPath(dir);
    return path.empty() ? "" : ReadFileBytes(path);
}

class ObsforgeRinex305 : public ::testing::Test {
  protected:
    void SetUp() override {
        RinexJobParams params = MakeObsforgeJob(dir_, Log(), "site.dat");
        params.style.rinex305 = true;
        params.doppler = true;
        RecordingRinexReporter reporter;
        RinexControl control;
        ASSERT_EQ(ConvertLogToRinex(params, reporter, control), RINEX_RESULT_FILE_DONE);
        text_ = Rinex305ObsText(dir_);
        ASSERT_FALSE(text_.empty());
        std::string error;
        ASSERT_TRUE(ReadRinex3ObsText(text_, obs_, &error)) << error;
    }

    TempDirectory dir_;
    std::string text_;
    Rinex3ObsFile obs_;
};

TEST_F(ObsforgeRinex305, ListsTheSignalsEachSystemCarriedAndNoOther) {
    const std::map<char, std::string> expected = {
        {'G', "C1C L1C D1C S1C C1L L1L D1L S1L C2S L2S D2S S2S C2W L2W D2W S2W C5Q L5Q D5Q S5Q"},
        {'R', "C1C L1C D1C S1C C2C L2C D2C S2C"},
        {'S', "C1C L1C D1C S1C"},
        {'C', "C1P L1P D1P S1P C2I L2I D2I S2I C6I L6I D6I S6I C7I L7I D7I S7I"},
        {'E', "C1C L1C D1C S1C C5I L5I D5I S5I C5Q L5Q D5Q S5Q C7Q L7Q D7Q S7Q C8Q L8Q D8Q S8Q"},
        {'J', "C1C L1C D1C S1C C1Z L1Z D1Z S1Z C2L L2L D2L S2L C5Q L5Q D5Q S5Q"},
    };
    ASSERT_EQ(obs_.types.size(), expected.size());
    for (const auto& [system, types] : obs_.types) {
        std::string list;
        for (const std::string& type : types) list += (list.empty() ? "" : " ") + type;
        EXPECT_EQ(list, expected.at(system)) << system;
    }
    EXPECT_EQ(obs_.version, 3.05);
    EXPECT_EQ(obs_.system, 'M');
}

TEST_F(ObsforgeRinex305, GivesEverySignalOfBothFormsBackWithinTheLogsResolution) {
    ASSERT_EQ(obs_.epochs.size(), size_t(kEpochs));
    for (int epoch = 0; epoch < kEpochs; ++epoch) {
        const Rinex3Epoch& written = obs_.epochs[size_t(epoch)];
        EXPECT_EQ(written.year, 2010);
        EXPECT_EQ(written.month, 2);
        EXPECT_EQ(written.day, 5);
        EXPECT_DOUBLE_EQ(written.seconds, double(epoch));
        ASSERT_EQ(written.satellites.size(), Satellites().size()) << epoch;
        for (const SatSpec& sat : Satellites()) {
            const auto found = written.satellites.find(sat.id);
            ASSERT_NE(found, written.satellites.end()) << sat.id << " epoch " << epoch;
            const auto& values = found->second;
            const auto& signals = FormOf(epoch) == kForm1 ? sat.form1 : sat.form2;
            // Four values per signal of this epoch's form, none of the other form's.
            EXPECT_EQ(values.size(), 4 * signals.size()) << sat.id << " epoch " << epoch;
            for (size_t i = 0; i < signals.size(); ++i) {
                const SignalSpec& s = signals[i];
                const std::string code = s.rinexCode;
                const std::string where =
                    std::string(sat.id) + " " + code + " epoch " + std::to_string(epoch);
                const double range = sat.coarse * 100.0 + Fine(i, epoch) * 0.01;
                const double hz = CarrierHz(s);
                ASSERT_TRUE(values.count("C" + code) && values.count("L" + code) &&
                            values.count("D" + code) && values.count("S" + code))
                    << where;
                EXPECT_NEAR(values.at("C" + code).value, range, 0.01) << where;
                EXPECT_NEAR(values.at("L" + code).value, range * hz / kC + PhaseField(i, epoch) / 256.0,
                            1.0 / 256)
                    << where;
                const double rate = DopplerField(i) * 0.005 + kCoarseDoppler * 10.0;
                EXPECT_NEAR(values.at("D" + code).value, rate * hz / kC, 0.005 * hz / kC) << where;
                EXPECT_EQ(values.at("S" + code).value, double(Cn0(i))) << where;
                // The RINEX 3 strength digit of the C/N0 goes with the code, phase and Doppler.
                const int ssi = Cn0(i) < 36 ? 5 : 6;
                EXPECT_EQ(values.at("C" + code).strength, ssi) << where;
                EXPECT_EQ(values.at("L" + code).strength, ssi) << where;
                const int lossOfLock = (Slip(sat, s, epoch) != 0 && epoch == 2 ? 1 : 0) |
                                       (ReducedQuality(sat, s, epoch) ? 2 : 0);
                EXPECT_EQ(values.at("L" + code).lossOfLock, lossOfLock) << where;
                EXPECT_EQ(values.at("C" + code).lossOfLock, 0) << where;
            }
        }
    }
}

TEST_F(ObsforgeRinex305, RtklibReadsEveryEpochOfTheSixSystems) {
    size_t epochs = 0;
    std::string error;
    ASSERT_TRUE(CountConvbinEpochs(Rinex305ObsPath(dir_), dir_.Path().string(), epochs, &error)) << error;
    EXPECT_EQ(epochs, size_t(kEpochs));
}

TEST_F(ObsforgeRinex305, WritesTheHeaderOfWhatTheLogHeld) {
    EXPECT_EQ(obs_.glonassSlots, (std::map<int, int>{{kGlonassSlot, kGlonassChannel}}));
    EXPECT_EQ(obs_.headerLines.at("LEAP SECONDS").substr(0, 6), "    15");
    EXPECT_EQ(obs_.headerLines.at("SIGNAL STRENGTH UNIT").substr(0, 4), "DBHZ");
    EXPECT_EQ(obs_.headerLines.at("INTERVAL").substr(0, 10), "     1.000");
    EXPECT_EQ(obs_.headerLines.at("TIME OF FIRST OBS").substr(0, 51),
              "  2010     2     5     0     0    0.0000000     GPS");
    EXPECT_EQ(obs_.headerLines.at("TIME OF LAST OBS").substr(0, 51),
              "  2010     2     5     0     0    3.0000000     GPS");
    EXPECT_TRUE(obs_.headerLines.count("GLONASS COD/PHS/BIS"));
    EXPECT_TRUE(obs_.headerLines.count("SYS / PHASE SHIFT"));
    EXPECT_TRUE(obs_.headerLines.count("MARKER TYPE"));
    EXPECT_EQ(obs_.headerLines.at("END OF HEADER"), std::string(60, ' '));
    // Every line ends with LF alone; no value is "nan" or "inf".
    EXPECT_EQ(text_.back(), '\n');
    EXPECT_EQ(text_.find('\r'), std::string::npos);
    EXPECT_EQ(text_.find("nan"), std::string::npos);
    EXPECT_EQ(text_.find("inf"), std::string::npos);
}

TEST(ObsforgeRinex305EphemerisOnly, ListsOnlySatellitesWithAnEphemerisOfTheirSystemAndEverySbas) {
    const std::string log =
        GpsAlmanacFrame(kTestWeek, 15) + GlonassAlmanacFrame(kGlonassSlot, kGlonassChannel) +
        TypedEphemerisFrame(kEphemGps, 3) + TypedEphemerisFrame(kEphemBeidou, 12) + Epochs();
    TempDirectory dir;
    RinexJobParams params = MakeObsforgeJob(dir, log, "site.dat");
    params.style.rinex305 = true;
    params.ephemerisOnly = true;
    RecordingRinexReporter reporter;
    RinexControl control;
    ASSERT_EQ(ConvertLogToRinex(params, reporter, control), RINEX_RESULT_FILE_DONE);
    Rinex3ObsFile obs;
    std::string error;
    ASSERT_TRUE(ReadRinex3ObsText(Rinex305ObsText(dir), obs, &error)) << error;
    ASSERT_EQ(obs.epochs.size(), size_t(kEpochs));
    for (const Rinex3Epoch& epoch : obs.epochs) {
        std::string list;
        for (const auto& [id, values] : epoch.satellites) list += id;
        EXPECT_EQ(list, "C12G03S29");
    }
}

TEST(ObsforgeRinex305Numbers, ThreeDigitNumbersAreReportedAsRinex3sLimitAndLeftOut) {
    // Form-0 records carry the receiver's own numbers: QZSS 194 is J02, GPS 150 has no RINEX 3 id.
    std::string log = GpsAlmanacFrame(kTestWeek, 15);
    for (int i = 0; i < 3; ++i) log += MeasFrame(kTestWeek, EpochMs(i), GpsL1({5, 150, 194}));
    TempDirectory dir;
    RinexJobParams params = MakeObsforgeJob(dir, log, "site.dat");
    params.style.rinex305 = true;
    RecordingRinexReporter reporter;
    RinexControl control;
    ASSERT_EQ(ConvertLogToRinex(params, reporter, control), RINEX_RESULT_FILE_DONE);
    const std::vector<std::string> statuses = reporter.Texts(RinexReport::kStatus);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(),
                         "Satellite G150 left out: RINEX 3 lists satellite numbers 1-99 only."),
              1);
    Rinex3ObsFile obs;
    std::string error;
    ASSERT_TRUE(ReadRinex3ObsText(Rinex305ObsText(dir), obs, &error)) << error;
    ASSERT_EQ(obs.epochs.size(), 3u);
    for (const Rinex3Epoch& epoch : obs.epochs) {
        std::string list;
        for (const auto& [id, values] : epoch.satellites) list += id;
        EXPECT_EQ(list, "G05J02");
    }
}

}  // namespace
