// RINEX 3.05 observation files by Tessaview's rules: the writer on hand-made epochs (blank values,
// the epoch line, long header lists, loss-of-lock bits) and whole conversions of both log formats.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexObs305Writer.h"
#include "logtools/rinex/RinexPhaseMemory.h"
#include "message/GnssSignalTable.h"
#include "tests/logtools/rinex/RinexTestEpoch.h"
#include "tests/support/rinex/GlassbrookTestLog.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/Rinex3TextReader.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

// What the writer put into a memory stream.
class MemoryStream {
  public:
    MemoryStream() : file_(open_memstream(&data_, &size_)) {}
    ~MemoryStream() {
        if (file_ != nullptr) std::fclose(file_);
        std::free(data_);
    }
    FILE* get() const { return file_; }
    std::string Text() {
        std::fflush(file_);
        return std::string(data_, size_);
    }

  private:
    char* data_ = nullptr;
    size_t size_ = 0;
    FILE* file_;
};

int Slot(int system, const char* code) { return GnssSignalSlot(system, code); }

// A GPS-only header with C1C, L1C and S1C and a 1 s interval.
RinexHeaderInfo GpsHeader() {
    RinexHeaderInfo header;
    const auto bit = uint16_t(1u << Slot(kRinexGps, "1C"));
    header.signalsSeen[kRinexGps] = {bit, bit, 0, bit};
    header.interval = 1.0;
    header.leapSeconds = 15;
    return header;
}

// A GPS C/A signal ("1C") with its range, phase and C/N0. The reference holds until the next Add.
SignalMeasurement& GpsSatellite(RinexTestEpoch& epoch, int prn, double range, double phase, double cn0,
                                int slip = 0) {
    SignalMeasurement& signal = epoch.Add(GnssSystem::kGps, prn, kMeasGpsL1CA, range);
    signal.carrierPhaseCycles = phase;
    signal.cn0DbHz = cn0;
    signal.slipCount = slip;
    return signal;
}

// The epoch as the conversion writes it, with a phase memory of its own.
bool WriteEpoch(RinexObs305Writer& writer, FILE* out, const RinexHeaderInfo& header, RinexTestEpoch& epoch) {
    RinexPhaseMemory phases;
    phases.Observe(epoch.View());
    return writer.WriteEpoch(out, header, epoch.view, phases, {});
}

std::vector<std::string> Lines(const std::string& text) { return SplitLf(text); }

TEST(RinexObs305Writer, LeavesValuesThatAreNoNumberOrTooWideBlank) {
    RinexHeaderInfo header = GpsHeader();
    RinexTestEpoch epoch(kTestWeek, kTestDayMs / 1000.0);
    GpsSatellite(epoch, 1, std::numeric_limits<double>::quiet_NaN(), 1e10, 41.0);
    GpsSatellite(epoch, 2, -1e11, std::numeric_limits<double>::infinity(), 41.0);
    GpsSatellite(epoch, 3, 9999999999.9994, -999999999.999, 41.0);
    MemoryStream out;
    RinexObs305Writer writer;
    ASSERT_TRUE(writer.WriteHeader(out.get(), header));
    ASSERT_TRUE(WriteEpoch(writer, out.get(), header, epoch));
    const std::string text = out.Text();
    // LF line ends, the file's last one too.
    ASSERT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 4u);
    const std::string blank(16, ' ');
    // The epoch line as RINEX 3 has it: two-digit fields with zeros, seconds F11.7, flag, count.
    EXPECT_EQ(lines[lines.size() - 4], "> 2010 02 05 00 00  0.0000000  0  3");
    EXPECT_EQ(lines[lines.size() - 3], "G01" + blank + blank + "        41.000  ");
    EXPECT_EQ(lines[lines.size() - 2], "G02" + blank + blank + "        41.000  ");
    // C/N0 41 dB-Hz is strength digit 6.
    EXPECT_EQ(lines.back(), "G039999999999.999 6-999999999.999 6        41.000  ");
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
}

// Values under 1 without the zero before the point, as Compact RINEX's reference restorer gives
// them back, and one that rounds to zero without a sign.
TEST(RinexObs305Writer, WritesValuesUnderOneAsCompactRinexRestoresThem) {
    RinexHeaderInfo header = GpsHeader();
    RinexTestEpoch epoch(kTestWeek, kTestDayMs / 1000.0);
    GpsSatellite(epoch, 1, -0.0004, -0.0, 41.0);
    GpsSatellite(epoch, 2, -0.0005, 0.0004, 41.0);
    GpsSatellite(epoch, 3, 0.125, -0.75, 1.5);
    MemoryStream out;
    RinexObs305Writer writer;
    ASSERT_TRUE(writer.WriteHeader(out.get(), header));
    ASSERT_TRUE(WriteEpoch(writer, out.get(), header, epoch));
    const std::vector<std::string> lines = Lines(out.Text());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "G01          .000 6          .000 6        41.000  ");
    EXPECT_EQ(lines[lines.size() - 2], "G02         -.001 6          .000 6        41.000  ");
    EXPECT_EQ(lines.back(), "G03          .125 1         -.750 1         1.500  ");
}

TEST(RinexObs305Writer, FlagsASlipOnlyBetweenEpochsOneIntervalApart) {
    RinexHeaderInfo header = GpsHeader();
    RinexObs305Writer writer;
    MemoryStream out;
    ASSERT_TRUE(writer.WriteHeader(out.get(), header));
    RinexPhaseMemory phases;
    // The epoch at the seconds after the first with the slip counter, the phase of reduced quality
    // or not; the digits after its phase (C1C, then L1C).
    const auto phaseDigits = [&](double seconds, int slip, bool halfCycle = false) {
        RinexTestEpoch epoch(kTestWeek, kTestDayMs / 1000.0 + seconds);
        GpsSatellite(epoch, 7, 2.1e7, 1.1e8, 45.0, slip).phaseQualityLow = halfCycle;
        phases.Observe(epoch.View());
        EXPECT_TRUE(writer.WriteEpoch(out.get(), header, epoch.view, phases, {}));
        return Lines(out.Text()).back().substr(3 + 16 + 14, 2);
    };
    // Slip counter by epoch time: it moves at 1 s (flagged), at 5 s after a gap (not flagged).
    const std::pair<double, int> epochs[] = {{0, 0}, {1, 1}, {2, 1}, {5, 2}, {6, 2}};
    std::string flags;
    for (const auto& [seconds, slip] : epochs) {
        const std::string digits = phaseDigits(seconds, slip);
        ASSERT_EQ(digits.size(), 2u);
        EXPECT_EQ(digits[1], '7');  // 45 dB-Hz
        flags += digits[0] == ' ' ? '0' : digits[0];
    }
    EXPECT_EQ(flags, "01000");
    // A phase the receiver marks of reduced quality carries bit 1: the loss-of-lock digit (slip and
    // half cycle) and the strength digit.
    EXPECT_EQ(phaseDigits(7, 3, true), "37");
}

// Two GPS signals, C1C L1C D1C S1C C2W L2W S2W: each signal's values in its own columns with its
// own strength digit, its own phase memory, and all its columns blank while it is not there.
TEST(RinexObs305Writer, KeepsEachSignalsColumnsDigitsAndPhaseMemoryApart) {
    RinexHeaderInfo header = GpsHeader();
    const auto l1 = uint16_t(1u << Slot(kRinexGps, "1C"));
    const auto both = uint16_t(l1 | (1u << Slot(kRinexGps, "2W")));
    header.signalsSeen[kRinexGps] = {both, both, l1, both};
    RinexObs305Writer writer;
    MemoryStream out;
    ASSERT_TRUE(writer.WriteHeader(out.get(), header));
    RinexPhaseMemory phases;
    struct Case {
        double seconds;
        int l1Slip;  // below 0: no L1 signal
        int l2Slip;
        const char* record;
    };
    const Case cases[] = {
        {0, 0, 0,
         "G05  21000000.000 7 110000000.000 7     -1234.568 7        45.000    21000005.000 5  86000000.000 5"
         "        30.000  "},
        // The second phase's counter moves one interval on: its phase alone is flagged.
        {1, 0, 1,
         "G05  21000000.000 7 110000000.000 7     -1234.568 7        45.000    21000005.000 5  86000000.00015"
         "        30.000  "},
        {2, -1, 1,
         "G05                                                                  21000005.000 5  86000000.000 5"
         "        30.000  "},
        // The first is back with a moved counter after a gap (not flagged); the second moves again.
        {3, 4, 2,
         "G05  21000000.000 7 110000000.000 7     -1234.568 7        45.000    21000005.000 5  86000000.00015"
         "        30.000  "},
    };
    for (const Case& c : cases) {
        RinexTestEpoch epoch(kTestWeek, kTestDayMs / 1000.0 + c.seconds);
        if (c.l1Slip >= 0) {
            SignalMeasurement& first = GpsSatellite(epoch, 5, 2.1e7, 1.1e8, 45.0, c.l1Slip);
            first.dopplerHz = -1234.5678;
        }
        SignalMeasurement& second = epoch.Add(GnssSystem::kGps, 5, kMeasGpsL2Code1, 21000005.0);
        second.carrierPhaseCycles = 8.6e7;
        second.cn0DbHz = 30.0;
        second.slipCount = c.l2Slip;
        phases.Observe(epoch.View());
        ASSERT_TRUE(writer.WriteEpoch(out.get(), header, epoch.view, phases, {}));
        EXPECT_EQ(Lines(out.Text()).back(), c.record) << c.seconds;
    }
}

TEST(RinexObs305Writer, ContinuesLongHeaderListsWithinEightyColumns) {
    RinexHeaderInfo header;
    uint16_t all = 0;
    for (int slot = 0; slot < GnssSignalSlotCount(kRinexGps); ++slot) all |= uint16_t(1u << slot);
    header.signalsSeen[kRinexGps] = {all, all, all, all};  // 36 types: three lines
    const auto g1 = uint16_t(1u << Slot(kRinexGlonass, "1C"));
    header.signalsSeen[kRinexGlonass] = {g1, g1, 0, g1};
    for (int slot = 1; slot <= 24; ++slot) header.glonassSlotChannels[slot] = slot % 14 - 7;
    header.markerName = std::string(70, 'M') + "\n";  // too long, and with a line end in it
    MemoryStream out;
    RinexObs305Writer writer;
    ASSERT_TRUE(writer.WriteHeader(out.get(), header));
    Rinex3ObsFile file;
    std::string error;
    ASSERT_TRUE(ReadRinex3ObsText(out.Text(), file, &error)) << error;  // checks every header line's width
    EXPECT_EQ(file.types['G'].size(), 36u);
    EXPECT_EQ(file.types['R'].size(), 3u);
    EXPECT_EQ(file.glonassSlots.size(), 24u);
    EXPECT_EQ(file.glonassSlots[24], 24 % 14 - 7);
    EXPECT_EQ(file.system, 'M');
    EXPECT_EQ(file.headerLines.at("MARKER NAME"), std::string(60, 'M'));
}

class RinexObs305Conversion : public ::testing::Test {
  protected:
    Rinex3ObsFile Convert(const std::string& log, bool rinex305 = true) {
        RinexJobParams params = MakeJob(dir_, log);
        params.style.rinex305 = rinex305;
        RecordingRinexReporter reporter;
        RinexControl control;
        EXPECT_EQ(ConvertLogToRinex(params, reporter, control), RINEX_RESULT_COMPLETED);
        Rinex3ObsFile file;
        for (const std::string& name : dir_.FileNames()) {
            const std::string text = ReadFileBytes(dir_.Path() / name);
            if (text.rfind("     3.05           OBSERVATION DATA", 0) != 0) continue;
            std::string error;
            EXPECT_TRUE(ReadRinex3ObsText(text, file, &error)) << error;
        }
        return file;
    }

    TempDirectory dir_;
};

TEST_F(RinexObs305Conversion, BlockLogGivesItsGpsCodeAndPhaseWithTheirCn0) {
    std::string log = GlassbrookLeapSecondBlock(15);
    // The helper's entries are two bytes shorter than the layout's stride: the block's last one
    // (G09) is cut off.
    for (uint32_t i = 0; i < 3; ++i) {
        log += GlassbrookMeasurementBlock(kTestWeek, kTestDayMs + 1000u * i, {3, 9}, 7 * i);
    }
    const Rinex3ObsFile file = Convert(log);
    EXPECT_EQ(file.system, 'G');
    ASSERT_EQ(file.types.size(), 1u);
    EXPECT_EQ(file.types.at('G'), (std::vector<std::string>{"C1C", "L1C", "S1C"}));
    ASSERT_EQ(file.epochs.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        const auto& values = file.epochs[i].satellites.at("G03");
        EXPECT_NEAR(values.at("C1C").value, (1e9 + 3 + 7 * i) / 50.0, 0.0005);
        EXPECT_NEAR(values.at("L1C").value, 1000.0 + 7 * i / 256.0, 0.0005);
        EXPECT_EQ(values.at("S1C").value, 45.0);
    }
}

TEST_F(RinexObs305Conversion, FramedLogGivesEachGpsSignalUnderItsCode) {
    std::string log = GpsAlmanacFrame(kTestWeek, 15);
    for (uint32_t i = 0; i < 3; ++i) {
        std::vector<TestSignal> signals = GpsL1({4, 6});
        signals.push_back({4, 2, 20000444, 90000, 38, 0, true});  // P code on L2
        log += MeasFrame(kTestWeek, kTestDayMs + 1000u * i, signals);
    }
    const Rinex3ObsFile file = Convert(log);
    EXPECT_EQ(file.types.at('G'), (std::vector<std::string>{"C1C", "L1C", "S1C", "C2W", "L2W", "S2W"}));
    ASSERT_EQ(file.epochs.size(), 3u);
    const auto& g04 = file.epochs[1].satellites.at("G04");
    EXPECT_EQ(g04.at("C2W").value, 20000444.0);
    EXPECT_EQ(g04.at("L2W").value, 90000.0);
    EXPECT_EQ(g04.at("S2W").value, 38.0);
    // G06 has no L2: its L2 columns stay blank.
    EXPECT_EQ(file.epochs[1].satellites.at("G06").count("C2W"), 0u);
}

TEST_F(RinexObs305Conversion, NamesTheReceiverByItsRepliesWhereTheLogHoldsThem) {
    std::string log = "[PRODUCTINFO]VERIDON,12345\r\n[VERSION]BOOT1, 1.00.0\r\n[VERSION]NAV, 1.04.2\r\n" +
                      GpsAlmanacFrame(kTestWeek, 15);
    for (uint32_t i = 0; i < 2; ++i) log += MeasFrame(kTestWeek, kTestDayMs + 1000u * i, GpsL1({4}));
    const Rinex3ObsFile file = Convert(log);
    EXPECT_EQ(file.headerLines.at("REC # / TYPE / VERS"),
              "12345               VERIDON             1.04.2              ");
    // RINEX 2 keeps its fixed receiver line.
    Convert(log, false);
    const std::vector<std::string> lines = SplitCrLf(ReadFileBytes(dir_.Path() / "site0360.10O"));
    EXPECT_EQ(HeaderLine(lines, "REC # / TYPE / VERS"),
              "1001                M640                1_80                REC # / TYPE / VERS ");
}

}  // namespace
