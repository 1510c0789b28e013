/*
 * Checks the RINEX 2 observation writer end to end: the short file name built from a path stem,
 * the header's fixed 80-column lines, the epoch records with their satellite lists and per-field
 * digits, and the closing line end. Each epoch test fills a RinexTestEpoch with signal
 * measurements, takes its RinexEpochView, lets a RinexPhaseMemory observe that view, and only then
 * writes into a ScratchOutput whose text is compared character by character. Lines are joined by
 * CRLF written before each new line, so epoch text opens with a line break and FinishObsFile
 * supplies the last one. The phase memory is what carries state from epoch to epoch, so the
 * loss-of-lock tests keep one memory and write their epochs in time order.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "logtools/rinex/RinexFileName.h"
#include "logtools/rinex/RinexObsWriter.h"
#include "logtools/rinex/RinexPhaseMemory.h"
#include "tests/logtools/rinex/RinexTestEpoch.h"
#include "tests/support/ScratchOutput.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

// The break the writer puts in front of each line it starts, which is why every expected epoch
// text begins with it.
constexpr char kCrLf[] = "\r\n";
// One empty observation field: the 14-column value plus its loss-of-lock and strength digits, all
// blank.
const std::string kBlankValue(16, ' ');

// GPS week 1569 begins on Sunday 31 January 2010.
constexpr int kWeek = 1569;
// Seconds into the week: 5 days plus 12:34:56.5, that is 432000 + 43200 + 2040 + 56.5 = 477296.5,
// which the epoch lines show as " 10  2  5 12 34 56.5000000".
constexpr double kFeb5At123456_5 = 5 * 86400.0 + 12 * 3600.0 + 34 * 60.0 + 56.5;

// Fills a RinexCalendar field by field, so the cases below can give times inline.
RinexCalendar Calendar(int year, int month, int day, int hour, int minute, double seconds) {
    RinexCalendar c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.seconds = seconds;
    return c;
}

// A GPS-only 2.11 header with six types and a 30 s interval; tests copy it and change only the
// fields they exercise, so every expected header line below follows from these values.
RinexHeaderInfo SmallHeader() {
    RinexHeaderInfo h;
    h.version = 2.11;
    h.program = "RINEX Version 3.9.1";
    h.runBy = "KORVEX Technology";
    h.date = "02/05/10 12:34:56  ";
    // An empty comment still yields a COMMENT line, written as 60 blanks.
    h.comment = "";
    h.markerName = "SITE2";
    h.observer = " ";
    h.agency = "KORVEX Technology";
    h.receiverNumber = "1001";
    h.receiverType = "M640";
    h.receiverVersion = "1_80";
    h.antennaNumber = "101";
    h.antennaType = "WQZAX5517T";
    h.x = -2148744.3969;
    h.y = 4426641.2099;
    h.z = 4044655.8564;
    h.antennaDeltaH = 1.2;
    // Only GPS numbers are listed, so the type line says G (GPS); any GLONASS or SBAS entry turns
    // it to M (MIXED).
    h.gpsObserved = {5, 12};
    // This order is the column order of every record line the epoch tests expect.
    h.obsTypes = {kObsC1, kObsC2, kObsL1, kObsL2, kObsP2, kObsP1};
    h.interval = 30.0;
    h.intervalKnown = true;
    h.firstObs.calendar = Calendar(2010, 2, 5, 0, 0, 0.0);
    h.lastObs.calendar = Calendar(2010, 2, 5, 23, 59, 30.0);
    return h;
}

// EXPECT_TRUE is used because ASSERT_* can only return from void functions; a failed write is
// still recorded and whatever text was written is returned.
std::string HeaderText(const RinexHeaderInfo& header) {
    ScratchOutput file;
    EXPECT_TRUE(WriteObsHeader(file.File(), header));
    return file.Take();
}

constexpr GnssSystem kGps = GnssSystem::kGps;
constexpr GnssSystem kGlonass = GnssSystem::kGlonass;
constexpr GnssSystem kSbas = GnssSystem::kSbas;

// G 5 with C1 and L1 (C/N0 45 dB-Hz, digit 7) at kFeb5At123456_5.
RinexTestEpoch EpochWithG5CodeAndPhase() {
    RinexTestEpoch epoch(kWeek, kFeb5At123456_5);
    SignalMeasurement& l1 = epoch.Add(kGps, 5, kMeasGpsL1CA, 20000000.123);
    l1.carrierPhaseCycles = 105100000.456;
    l1.cn0DbHz = 45.0;
    return epoch;
}

// G12 with 1 to 6 in C1, C2, L1, L2, P2 and P1, the order of SmallHeader's types: C/A with L1,
// the civil L2 code (C2), the P code on L2 with L2, the P code on L1; strengths as given.
void AddG12WithSixValues(RinexTestEpoch& epoch, std::optional<double> l1Cn0 = std::nullopt,
                         std::optional<double> l2Cn0 = std::nullopt) {
    // C1 and L1 both come from the L1 C/A signal, which carries the L1 strength.
    SignalMeasurement& c1 = epoch.Add(kGps, 12, kMeasGpsL1CA, 1.0);
    c1.carrierPhaseCycles = 3.0;
    c1.cn0DbHz = l1Cn0;
    // The L2Code0 range is the C2 value; it has no phase, so nothing else comes from it.
    epoch.Add(kGps, 12, kMeasGpsL2Code0, 2.0);
    // L2Code1 supplies both P2 (its range) and L2 (its phase), and its strength goes with the L2
    // field.
    SignalMeasurement& p2 = epoch.Add(kGps, 12, kMeasGpsL2Code1, 5.0);
    p2.carrierPhaseCycles = 4.0;
    p2.cn0DbHz = l2Cn0;
    epoch.Add(kGps, 12, kMeasGpsL1P, 6.0);
}

// Everything one epoch writes, after nothing else, with a phase memory of its own.
std::string EpochText(const RinexHeaderInfo& header, const RinexEpochView& epoch,
                      const RinexObsOptions& options) {
    // A fresh memory per call: with no earlier epoch remembered, no phase in this text is flagged
    // for loss of lock.
    RinexPhaseMemory phases;
    // Observe must come before the write, since the writer reads this memory to choose the
    // loss-of-lock digits.
    phases.Observe(epoch);
    ScratchOutput file;
    EXPECT_TRUE(WriteObsEpoch(file.File(), header, epoch, phases, options));
    return file.Take();
}

// The last component of the stem, after either '/' or '\\', is cut or padded with '_' to four
// characters and the folder before it is kept as given; then day of year 036, session 0, '.', year
// 10 and the type letter follow.
TEST(MakeRinexFileName, BuildsTheShortNameInTheStemFolder) {
    RinexHeaderInfo header;
    // 5 February 2010 is day 31 + 5 = 36 of its year, hence "036" in every expected name.
    header.firstObs.calendar = Calendar(2010, 2, 5, 0, 0, 0.0);
    struct Case {
        std::string stem;
        int type;
        std::string expected;
    };
    // A dot in a folder name is not taken as an extension ("/a.b/c" keeps "c"), and type codes 2
    // and 6 match no file kind, so the name is empty.
    const Case cases[] = {
        {"/out/dir/site2", kRinexObsFile, "/out/dir/site0360.10O"},
        {"/out/dir/site2", kRinexGpsNavFile, "/out/dir/site0360.10N"},
        {"/out/dir/site2", kRinexGlonassNavFile, "/out/dir/site0360.10G"},
        {"ab", kRinexObsFile, "ab__0360.10O"},
        {"/a.b/c", kRinexObsFile, "/a.b/c___0360.10O"},
        {"/out/", kRinexObsFile, "/out/____0360.10O"},
        {"C:\\logs\\base7", kRinexGpsNavFile, "C:\\logs\\base0360.10N"},
        {"/mixed\\sep/x.y\\rover", kRinexObsFile, "/mixed\\sep/x.y\\rove0360.10O"},
        // Characters, not bytes: a two-byte "ö" and a three-byte "€" stay whole.
        {"/out/Str\xC3\xB6m.DAT", kRinexObsFile,
         "/out/Str\xC3\xB6"
         "0360.10O"},
        {"/out/\xC3\xB6\xE2\x82\xAC", kRinexObsFile, "/out/\xC3\xB6\xE2\x82\xAC__0360.10O"},
        {"/out/dir/site2", 2, ""},
        {"/out/dir/site2", kRinexMixedNavFile, "/out/dir/site0360.10P"},
        {"/out/dir/site2", kRinexCompactObsFile, "/out/dir/site0360.10D"},
        {"/out/dir/site2", 6, ""},
    };
    // The stem and type are streamed on failure so the failing case can be told apart.
    for (const Case& c : cases) {
        EXPECT_EQ(MakeRinexFileName(c.stem, c.type, header), c.expected) << c.stem << " type " << c.type;
    }
}

// Examples: 2008 is a leap year, so 31 December is day 366; 2024 gives 31 + 29 + 1 = 61 for 1
// March; 1999 gives 212 + 22 = 234 and year "99".
TEST(MakeRinexFileName, TakesDayOfYearAndTwoDigitYearOfTheFirstObservation) {
    struct Case {
        RinexCalendar first;
        std::string expected;
    };
    const Case cases[] = {
        {Calendar(2008, 12, 31, 23, 59, 59.0), "/o/site3660.08O"},
        {Calendar(2000, 1, 1, 0, 0, 0.0), "/o/site0010.00O"},
        {Calendar(1999, 8, 22, 0, 0, 0.0), "/o/site2340.99O"},
        {Calendar(2024, 3, 1, 0, 0, 0.0), "/o/site0610.24O"},
    };
    for (const Case& c : cases) {
        RinexHeaderInfo header;
        header.firstObs.calendar = c.first;
        EXPECT_EQ(MakeRinexFileName("/o/site", kRinexObsFile, header), c.expected);
    }
}

// Each line is a 60-column value area followed by a 20-column label; versions, numbers and times
// are right-aligned in fixed fields.
TEST(WriteObsHeader, WritesEveryLineColumnByColumn) {
    const std::string expected =
        "     2.11           OBSERVATION DATA    G (GPS)             RINEX VERSION / TYPE\r\n"
        "RINEX Version 3.9.1 KORVEX Technology   02/05/10 12:34:56   PGM / RUN BY / DATE \r\n"
        "                                                            COMMENT             \r\n"
        "SITE2                                                       MARKER NAME         \r\n"
        "                    KORVEX Technology                       OBSERVER / AGENCY   \r\n"
        "1001                M640                1_80                REC # / TYPE / VERS \r\n"
        "101                 WQZAX5517T                              ANT # / TYPE        \r\n"
        " -2148744.3969  4426641.2099  4044655.8564                  APPROX POSITION XYZ \r\n"
        "        1.2000        0.0000        0.0000                  ANTENNA: DELTA H/E/N\r\n"
        "     1     1                                                WAVELENGTH FACT L1/2\r\n"
        "     6    C1    C2    L1    L2    P2    P1                  # / TYPES OF OBSERV \r\n"
        "    30.000                                                  INTERVAL            \r\n"
        "  2010     2     5     0     0    0.0000000     GPS         TIME OF FIRST OBS   \r\n"
        "  2010     2     5    23    59   30.0000000     GPS         TIME OF LAST OBS    \r\n"
        "                                                            END OF HEADER       ";
    const std::string text = HeaderText(SmallHeader());
    EXPECT_EQ(text, expected);
    // All lines are 80 columns; the last carries no CRLF because FinishObsFile appends it.
    for (const std::string& line : SplitCrLf(text)) EXPECT_EQ(line.size(), 80u) << line;
}

// Observing one GLONASS slot or one SBAS number is enough to switch the type to mixed.
TEST(WriteObsHeader, MarksTheFileMixedWhenGlonassOrSbasWasObserved) {
    const std::string mixedLine =
        "     2.11           OBSERVATION DATA    M (MIXED)           RINEX VERSION / TYPE";
    RinexHeaderInfo withGlonass = SmallHeader();
    withGlonass.glonassObserved = {3};
    RinexHeaderInfo withSbas = SmallHeader();
    withSbas.sbasObserved = {120};
    EXPECT_EQ(SplitCrLf(HeaderText(withGlonass)).front(), mixedLine);
    EXPECT_EQ(SplitCrLf(HeaderText(withSbas)).front(), mixedLine);
}

// A 62-character marker name is cut to its 60-column field, and the antenna type to its 20-column
// field.
TEST(WriteObsHeader, CutsOverlongTextsToTheirFields) {
    RinexHeaderInfo header = SmallHeader();
    header.markerName = std::string(59, 'M') + "XYZ";
    header.antennaType = "ANTENNA-TYPE-THAT-IS-TOO-LONG";
    const std::vector<std::string> lines = SplitCrLf(HeaderText(header));
    // Index 3 is MARKER NAME because the blank COMMENT line sits at index 2.
    EXPECT_EQ(lines[3], std::string(59, 'M') + "X" + "MARKER NAME         ");
    EXPECT_EQ(lines[6], "101                 ANTENNA-TYPE-THAT-IS                    ANT # / TYPE        ");
}

// With version 2.10 the type list drops C2, so the count falls from 6 to 5 and the other types
// close up.
TEST(WriteObsHeader, Rinex210NeverListsC2) {
    RinexHeaderInfo header = SmallHeader();
    header.version = 2.10;
    const std::vector<std::string> lines = SplitCrLf(HeaderText(header));
    EXPECT_EQ(lines[0], "     2.10           OBSERVATION DATA    G (GPS)             RINEX VERSION / TYPE");
    EXPECT_EQ(lines[10], "     5    C1    L1    L2    P2    P1                        # / TYPES OF OBSERV ");
}

TEST(WriteObsEpoch, ListsGpsGlonassAndSbasWithTheirRecords) {
    RinexHeaderInfo header = SmallHeader();
    // A 1 s interval; nothing here is flagged since the memory has seen only this epoch.
    header.interval = 1.0;
    // Five types, so every satellite fits on one record line, D1 last.
    header.obsTypes = {kObsC1, kObsL1, kObsL2, kObsP1, kObsD1};
    RinexTestEpoch epoch(kWeek, kFeb5At123456_5);

    SignalMeasurement& gpsL1 = epoch.Add(kGps, 5, kMeasGpsL1CA, 20000000.123);
    gpsL1.carrierPhaseCycles = 105100000.456;
    gpsL1.dopplerHz = -1234.5;
    gpsL1.cn0DbHz = 45.0;  // digit 7
    SignalMeasurement& gpsL2 = epoch.Add(kGps, 5, kMeasGpsL2Code1, 20000001.0);
    gpsL2.carrierPhaseCycles = 81900000.789;
    gpsL2.cn0DbHz = 41.0;  // digit 5
    // The L1 P code supplies P1 and has no phase.
    epoch.Add(kGps, 5, kMeasGpsL1P, 20000000.5);

    // GLONASS slot 3 has only a first-frequency code and phase, so its L2, P1 and D1 fields come
    // out blank.
    SignalMeasurement& glonass = epoch.Add(kGlonass, 3, kMeasGlonassG1Code0, 21000000.25);
    glonass.carrierPhaseCycles = 112000000.125;
    glonass.cn0DbHz = 39.0;  // digit 4

    SignalMeasurement& sbas = epoch.Add(kSbas, 120, kMeasGpsL1CA, 38000000.75);
    sbas.carrierPhaseCycles = 199000000.5;
    sbas.dopplerHz = 12.25;
    sbas.cn0DbHz = 51.0;  // digit 9
    // SBAS has no second frequency in the file: values the view names for it are not written.
    const size_t sbasSecond = epoch.measurements.bySignal.size();
    epoch.Add(kSbas, 120, kMeasGpsL2Code1, 2.0).carrierPhaseCycles = 1.0;

    // A satellite without C1 (the P code on L2 with its phase) is not listed.
    epoch.Add(kGps, 9, kMeasGpsL2Code1, 23000000.0).carrierPhaseCycles = 5.0;

    RinexEpochView& view = epoch.View();
    // No rule gives SBAS these types; the view is given them by hand.
    RinexSatelliteView& sbasView = view.satellites.at({120, kRinexSbas});
    // Both types point at the second SBAS signal; the expected record still has blank L2 and P1
    // fields.
    sbasView.byType[kObsL2] = sbasView.byType[kObsP1] = &epoch.measurements.bySignal[sbasSecond];
    // Confirms G9 reaches the view, so its absence from the output comes from the writer dropping
    // a satellite without C1.
    ASSERT_EQ(view.satellites.count({9, kRinexGps}), 1u);

    // The epoch line gives flag 0, count 3 and G 5 R 3 S20, SBAS 120 written as S20. Ranges have
    // both digits blank; phases and Doppler carry loss-of-lock 0 and the strength digit, e.g.
    // "105100000.456" + "0" + "7".
    const std::string expected =
        std::string(kCrLf) +
        " 10  2  5 12 34 56.5000000  0  3G 5R 3S20\r\n"
        "  20000000.123   105100000.45607  81900000.78905  20000000.500       -1234.50007\r\n"
        "  21000000.250   112000000.12504" +
        kBlankValue + kBlankValue + kBlankValue + kCrLf + "  38000000.750   199000000.50009" + kBlankValue +
        kBlankValue + "        12.25009";
    // Doppler is on here, which is why D1 values appear.
    EXPECT_EQ(EpochText(header, view, RinexObsOptions{false, true}), expected);
}

TEST(WriteObsEpoch, WritesDopplerOnlyWhenAskedFor) {
    RinexHeaderInfo header = SmallHeader();
    header.obsTypes = {kObsC1, kObsD1, kObsD2};
    RinexTestEpoch epoch(kWeek, kFeb5At123456_5);
    SignalMeasurement& gpsL1 = epoch.Add(kGps, 5, kMeasGpsL1CA, 20000000.0);
    gpsL1.dopplerHz = 100.0;
    gpsL1.cn0DbHz = 43.0;  // digit 6
    SignalMeasurement& gpsL2 = epoch.Add(kGps, 5, kMeasGpsL2Code1, 20000001.0);
    gpsL2.dopplerHz = 77.875;
    gpsL2.cn0DbHz = 37.0;  // digit 3
    SignalMeasurement& sbas = epoch.Add(kSbas, 126, kMeasGpsL1CA, 38000000.0);
    sbas.dopplerHz = -2.5;
    sbas.cn0DbHz = 31.0;  // digit 1
    const size_t sbasSecond = epoch.measurements.bySignal.size();
    epoch.Add(kSbas, 126, kMeasGpsL2Code1, 38000001.0).dopplerHz = -3.5;
    RinexEpochView& view = epoch.View();
    // SBAS has no second frequency in the file, though the view is given a D2 by hand.
    view.satellites.at({126, kRinexSbas}).byType[kObsD2] = &epoch.measurements.bySignal[sbasSecond];

    // With Doppler off, D1 and D2 are written as blank fields even though the signals have values.
    const std::vector<std::string> plain = SplitCrLf(EpochText(header, view, RinexObsOptions{false, false}));
    // Four lines: the empty one before the epoch line, the epoch line, then G5's and S26's
    // records.
    ASSERT_EQ(plain.size(), 4u);
    EXPECT_EQ(plain[2], "  20000000.000  " + kBlankValue + kBlankValue);
    EXPECT_EQ(plain[3], "  38000000.000  " + kBlankValue + kBlankValue);

    const std::vector<std::string> lines = SplitCrLf(EpochText(header, view, RinexObsOptions{false, true}));
    ASSERT_EQ(lines.size(), 4u);
    // D1 100.0 carries L1's digit 6 and D2 77.875 carries L2's digit 3, each after a loss-of-lock
    // 0.
    EXPECT_EQ(lines[2], "  20000000.000         100.00006        77.87503");
    // The SBAS D2 given by hand stays blank, while D1 -2.5 carries digit 1.
    EXPECT_EQ(lines[3], "  38000000.000          -2.50001" + kBlankValue);
}

// A writer kept from epoch to epoch, as a conversion keeps it, follows the header's types and the
// job's Doppler of each epoch.
TEST(RinexObsEpochWriter, FollowsTheTypesAndDopplerOfEachEpoch) {
    RinexHeaderInfo header = SmallHeader();
    header.obsTypes = {kObsC1, kObsD1};
    RinexTestEpoch epoch(kWeek, kFeb5At123456_5);
    SignalMeasurement& l1 = epoch.Add(kGps, 5, kMeasGpsL1CA, 20000000.0);
    l1.carrierPhaseCycles = 105100000.456;
    l1.dopplerHz = 100.0;
    l1.cn0DbHz = 43.0;  // digit 6
    RinexEpochView& view = epoch.View();
    RinexPhaseMemory phases;
    phases.Observe(view);
    // One writer object serves all four calls, so each result shows that it follows the options
    // and header types passed on that call rather than the first.
    RinexObsEpochWriter writer;
    const auto record = [&](const RinexObsOptions& options) {
        ScratchOutput file;
        EXPECT_TRUE(writer.Write(file.File(), header, view, phases, options));
        const std::vector<std::string> lines = SplitCrLf(file.Take());
        // Only the record line is compared, the last of the three lines each call writes.
        return lines.empty() ? std::string() : lines.back();
    };
    EXPECT_EQ(record(RinexObsOptions{false, false}), "  20000000.000  " + kBlankValue);
    EXPECT_EQ(record(RinexObsOptions{false, true}), "  20000000.000         100.00006");
    // Changing the header between calls replaces D1 with L1 in the very next record.
    header.obsTypes = {kObsC1, kObsL1};
    EXPECT_EQ(record(RinexObsOptions{false, true}), "  20000000.000   105100000.45606");
    // With L1 in place of D1 the Doppler option has nothing to change.
    EXPECT_EQ(record(RinexObsOptions{false, false}), "  20000000.000   105100000.45606");
}

TEST(WriteObsEpoch, EphemerisOnlyKeepsSatellitesWithANavigationMessage) {
    RinexHeaderInfo header = SmallHeader();
    header.obsTypes = {kObsC1};
    // G7 and R4 have navigation messages; G5 and R3 do not, and no SBAS list is set.
    header.gpsEphemeris = {7};
    header.glonassEphemeris = {4};
    RinexTestEpoch epoch(kWeek, kFeb5At123456_5);
    for (const auto& [system, number, type] :
         std::vector<std::tuple<GnssSystem, int, int>>{{kGps, 5, kMeasGpsL1CA},
                                                       {kGps, 7, kMeasGpsL1CA},
                                                       {kGlonass, 3, kMeasGlonassG1Code0},
                                                       {kGlonass, 4, kMeasGlonassG1Code0},
                                                       {kSbas, 133, kMeasGpsL1CA}}) {
        // Ranges of 1000 times the number make each record show which satellite it belongs to.
        epoch.Add(system, number, type, 1000.0 * number);
    }

    const RinexEpochView& view = epoch.View();
    // Without the first option all five satellites are listed, GPS first, then GLONASS, then SBAS.
    EXPECT_EQ(SplitCrLf(EpochText(header, view, RinexObsOptions{false, false}))[1],
              " 10  2  5 12 34 56.5000000  0  5G 5G 7R 3R 4S33");
    // With it only G7 and R4 survive, while S33 is kept without any SBAS list, so the count drops
    // to 3.
    EXPECT_EQ(EpochText(header, view, RinexObsOptions{true, false}),
              std::string(kCrLf) + " 10  2  5 12 34 56.5000000  0  3G 7R 4S33\r\n" +
                  "      7000.000  \r\n      4000.000  \r\n    133000.000  ");
}

TEST(WriteObsEpoch, WritesNothingWithoutASatelliteToList) {
    RinexHeaderInfo header = SmallHeader();
    header.gpsEphemeris = {1};
    RinexTestEpoch epoch(kWeek, kFeb5At123456_5);
    epoch.Add(kGps, 5, kMeasGpsL1CA, 20000000.0);
    epoch.Add(kGps, 6, kMeasGpsL2Code1, 20000001.0).carrierPhaseCycles = 1.0;  // no C1
    // G5 has no message and G6 no C1, so the writer emits nothing, not even the leading line
    // break.
    EXPECT_EQ(EpochText(header, epoch.View(), RinexObsOptions{true, false}), "");
    RinexTestEpoch empty(kWeek, kFeb5At123456_5);
    // An epoch with no signals also writes nothing, even with the option off.
    EXPECT_EQ(EpochText(header, empty.View(), RinexObsOptions{false, false}), "");
}

// Numbers outside the range each system can show in two digits are dropped from both the list and
// the records.
TEST(WriteObsEpoch, LeavesOutIdsThatDoNotFitTwoDigits) {
    RinexHeaderInfo header = SmallHeader();
    header.obsTypes = {kObsC1};
    RinexTestEpoch epoch(kWeek, kFeb5At123456_5);
    epoch.Add(kGps, 0, kMeasGpsL1CA, 1.0);
    epoch.Add(kGps, 32, kMeasGpsL1CA, 2.0);
    epoch.Add(kGps, 193, kMeasGpsL1CA, 3.0);  // Tessaview files it as GPS
    epoch.Add(kSbas, 99, kMeasGpsL1CA, 4.0);
    epoch.Add(kSbas, 200, kMeasGpsL1CA, 5.0);
    // Of the five, only G32 remains; G0, G193, S99 and S200 are all left out.
    EXPECT_EQ(EpochText(header, epoch.View(), RinexObsOptions{}),
              std::string(kCrLf) + " 10  2  5 12 34 56.5000000  0  1G32\r\n         2.000  ");
}

TEST(WriteObsEpoch, ContinuesTheSatelliteListAfterTwelve) {
    RinexHeaderInfo header = SmallHeader();
    header.obsTypes = {kObsC1};
    RinexTestEpoch epoch(kWeek, kFeb5At123456_5);
    for (int prn = 1; prn <= 13; ++prn) epoch.Add(kGps, prn, kMeasGpsL1CA, 1000.0 * prn);

    const std::vector<std::string> lines = SplitCrLf(EpochText(header, epoch.View(), RinexObsOptions{}));
    // One empty line, two list lines for 13 satellites, and one record per satellite.
    ASSERT_EQ(lines.size(), 1u + 2u + 13u);
    EXPECT_EQ(lines[0], "");
    // The first line holds the count 13 and twelve satellites.
    EXPECT_EQ(lines[1], " 10  2  5 12 34 56.5000000  0 13G 1G 2G 3G 4G 5G 6G 7G 8G 9G10G11G12");
    // Continuation lines are indented 32 columns to line up with the first line's list.
    EXPECT_EQ(lines[2], std::string(32, ' ') + "G13");
    EXPECT_EQ(lines[3], "      1000.000  ");
    EXPECT_EQ(lines[15], "     13000.000  ");
}

// 60 satellites at twelve per line need five list lines.
TEST(WriteObsEpoch, ListsMoreThanFiftyFourSatellites) {
    RinexHeaderInfo header = SmallHeader();
    header.obsTypes = {kObsC1};
    RinexTestEpoch epoch(kWeek, kFeb5At123456_5);
    // Systems out of list order, as a receiver may send them.
    for (int prn = 120; prn <= 123; ++prn) epoch.Add(kSbas, prn, kMeasGpsL1CA, 3.0);
    for (int slot = 1; slot <= 24; ++slot) epoch.Add(kGlonass, slot, kMeasGlonassG1Code0, 2.0);
    for (int prn = 1; prn <= 32; ++prn) epoch.Add(kGps, prn, kMeasGpsL1CA, 1.0);

    const std::vector<std::string> lines = SplitCrLf(EpochText(header, epoch.View(), RinexObsOptions{}));
    ASSERT_EQ(lines.size(), 1u + 5u + 60u);
    // Columns 26 to 31 hold the epoch flag 0 and the count 60.
    EXPECT_EQ(lines[1].substr(26, 6), "  0 60");
    // The third list line holds satellites 25 to 36, where GPS ends and GLONASS begins, showing
    // the systems are sorted despite arriving SBAS first.
    EXPECT_EQ(lines[3], std::string(32, ' ') + "G25G26G27G28G29G30G31G32R 1R 2R 3R 4");
    // The fifth line holds satellites 49 to 60, ending with SBAS 120 to 123 written as S20 to S23.
    EXPECT_EQ(lines[5], std::string(32, ' ') + "R17R18R19R20R21R22R23R24S20S21S22S23");
    EXPECT_EQ(lines[65], "         3.000  ");
}

// Five fields fill a record line, so the sixth type, P1, starts a second line.
TEST(WriteObsEpoch, SixTypesTakeTwoRecordLines) {
    RinexHeaderInfo header = SmallHeader();  // C1 C2 L1 L2 P2 P1
    RinexTestEpoch epoch(kWeek, kFeb5At123456_5);
    // L1 gets digit 8 and L2 gets digit 2; C1, C2 and P2 are ranges with blank digits.
    AddG12WithSixValues(epoch, 48.0, 35.0);  // digits 8 and 2

    const std::vector<std::string> lines = SplitCrLf(EpochText(header, epoch.View(), RinexObsOptions{}));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "         1.000           2.000           3.00008         4.00002         5.000  ");
    EXPECT_EQ(lines[3], "         6.000  ");
}

TEST(WriteObsEpoch, Rinex210NeverWritesC2) {
    RinexHeaderInfo header = SmallHeader();
    header.version = 2.10;
    RinexTestEpoch epoch(kWeek, kFeb5At123456_5);
    AddG12WithSixValues(epoch);

    // The view of a RINEX 2.11 job, with C2: the 2.10 header leaves it out.
    const RinexEpochView& view = epoch.View(true);
    ASSERT_TRUE(view.satellites.at({12, kRinexGps}).Value(kObsC2));
    const std::vector<std::string> lines = SplitCrLf(EpochText(header, view, RinexObsOptions{}));
    // With C2 gone, five fields fit one line, so three lines in all.
    ASSERT_EQ(lines.size(), 3u);
    // Without any C/N0 given, both phase fields carry "00": loss-of-lock 0 and strength 0.
    EXPECT_EQ(lines[2], "         1.000           3.00000         4.00000         5.000           6.000  ");
}

TEST(WriteObsEpoch, LeavesAValueThatDoesNotFitItsFieldBlank) {
    RinexHeaderInfo header = SmallHeader();
    header.obsTypes = {kObsC1, kObsL1};
    RinexTestEpoch epoch(kWeek, kFeb5At123456_5);
    SignalMeasurement& gps = epoch.Add(kGps, 3, kMeasGpsL1CA, 21000000.0);
    // Written with three decimals this value needs 16 characters, more than the 14-column field,
    // so the whole field, digits included, is blank.
    gps.carrierPhaseCycles = -12345678901.0;
    gps.cn0DbHz = 41.0;
    EXPECT_EQ(SplitCrLf(EpochText(header, epoch.View(), RinexObsOptions{}))[2],
              "  21000000.000  " + kBlankValue);
}

// One satellite through a run of epochs: the L1 and D1 flag digits of each.
TEST(WriteObsEpoch, FlagsLossOfLockOnlyBetweenConsecutiveEpochs) {
    struct Step {
        int week;
        double seconds;
        bool l1Present;
        uint8_t slipCount;
        const char* l1Field;  // 16 columns
        const char* d1Field;
    };
    // A slip-counter change is flagged (digit 1) only when the last epoch written came exactly one
    // interval earlier. 101 to 102 is flagged; 103 to 105 is a 2 s gap; 108 follows an epoch
    // without L1; 109 to 604799 is a gap; 604799 to 0 s of the next week is one second and is
    // flagged.
    const Step steps[] = {
        {kWeek, 100.0, true, 0, "     10000.00006", "        -5.00006"},
        {kWeek, 101.0, true, 0, "     10000.00006", "        -5.00006"},
        {kWeek, 102.0, true, 1, "     10000.00016", "        -5.00016"},  // slipped since 101
        {kWeek, 103.0, true, 1, "     10000.00006", "        -5.00006"},
        {kWeek, 105.0, true, 2, "     10000.00006", "        -5.00006"},  // across a gap: not flagged
        {kWeek, 106.0, true, 2, "     10000.00006", "        -5.00006"},
        {kWeek, 107.0, false, 2, "                ", "        -5.00006"},
        {kWeek, 108.0, true, 3, "     10000.00006", "        -5.00006"},  // back after a gap in L1
        {kWeek, 109.0, true, 4, "     10000.00016", "        -5.00016"},
        {kWeek, 604799.0, true, 4, "     10000.00006", "        -5.00006"},
        {kWeek + 1, 0.0, true, 5, "     10000.00016", "        -5.00016"},  // over the week's end
    };
    RinexHeaderInfo header = SmallHeader();
    header.interval = 1.0;
    header.obsTypes = {kObsC1, kObsL1, kObsD1};
    // One memory lives across all steps while each step builds a new epoch, so only the memory
    // links them.
    RinexPhaseMemory phases;
    ScratchOutput file;
    for (const Step& step : steps) {
        RinexTestEpoch epoch(step.week, step.seconds);
        SignalMeasurement& gps = epoch.Add(kGps, 17, kMeasGpsL1CA, 20000000.0);
        // D1 carries the same loss-of-lock digit as L1 in every step, and is still written when L1
        // is missing.
        gps.dopplerHz = -5.0;
        gps.cn0DbHz = 43.0;  // digit 6
        if (step.l1Present) gps.carrierPhaseCycles = 10000.0;
        gps.slipCount = step.slipCount;
        phases.Observe(epoch.View());
        ASSERT_TRUE(WriteObsEpoch(file.File(), header, epoch.view, phases, RinexObsOptions{false, true}));
        const std::vector<std::string> lines = SplitCrLf(file.Take());
        // Each step expects just its own three lines: the empty one, the epoch line and G17's
        // record.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2], std::string("  20000000.000  ") + step.l1Field + step.d1Field)
            << "week " << step.week << " at " << step.seconds;
    }
}

// An epoch the filter takes up to 10 ms short of the interval is consecutive for the flag too.
TEST(WriteObsEpoch, EpochsUpToTenMillisecondsShortOfTheIntervalAreConsecutive) {
    struct Step {
        double seconds;
        uint8_t slipCount;
        const char* l1Field;
    };
    // With a 30 s interval, gaps of 29.995 s and 29.991 s count as one interval, while 29.980 s
    // and 30.034 s do not; the final gap is exactly 30 s.
    const Step steps[] = {
        {3000.0, 0, "     10000.00006"},   {3029.995, 1, "     10000.00016"},  // 5 ms short
        {3059.986, 2, "     10000.00016"},                                     // 9 ms short
        {3089.966, 3, "     10000.00006"},  // 20 ms short: not one interval
        {3120.0, 4, "     10000.00006"},    // 34 ms over
        {3150.0, 5, "     10000.00016"},    // exactly one interval
    };
    RinexHeaderInfo header = SmallHeader();
    header.interval = 30.0;
    header.obsTypes = {kObsC1, kObsL1};
    // One epoch object is reused and only its time moves, so the signal reference stays valid
    // through the loop.
    RinexTestEpoch epoch(kWeek, 0.0);
    SignalMeasurement& gps = epoch.Add(kGps, 17, kMeasGpsL1CA, 20000000.0);
    gps.carrierPhaseCycles = 10000.0;
    gps.cn0DbHz = 43.0;  // digit 6
    RinexPhaseMemory phases;
    ScratchOutput file;
    for (const Step& step : steps) {
        epoch.SetTime(kWeek, step.seconds);
        gps.slipCount = step.slipCount;
        phases.Observe(epoch.View());
        ASSERT_TRUE(WriteObsEpoch(file.File(), header, epoch.view, phases, RinexObsOptions{}));
        const std::vector<std::string> lines = SplitCrLf(file.Take());
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2], std::string("  20000000.000  ") + step.l1Field) << "at " << step.seconds;
    }
}

TEST(WriteObsEpoch, FlagsTheSecondFrequencyByItsOwnCounter) {
    RinexHeaderInfo header = SmallHeader();
    header.interval = 30.0;
    header.obsTypes = {kObsC1, kObsL1, kObsL2};
    RinexTestEpoch epoch(kWeek, 3000.0);
    SignalMeasurement& l1 = epoch.Add(kGlonass, 8, kMeasGlonassG1Code0, 1.0);
    l1.carrierPhaseCycles = 2.0;
    l1.cn0DbHz = 39.0;  // digit 4
    // A GLONASS second-frequency signal supplies L2 with its own slip counter.
    SignalMeasurement& l2 = epoch.Add(kGlonass, 8, kMeasGlonassG2Code0, 1.5);
    l2.carrierPhaseCycles = 3.0;
    l2.cn0DbHz = 35.0;  // digit 2
    RinexPhaseMemory phases;
    ScratchOutput file;
    phases.Observe(epoch.View());
    ASSERT_TRUE(WriteObsEpoch(file.File(), header, epoch.view, phases, RinexObsOptions{}));
    epoch.SetTime(kWeek, 3030.0);
    // Index 1 is the L2 signal added second; only its counter moves, 30 s later, which is exactly
    // one interval.
    epoch.measurements.bySignal[1].slipCount = 9;
    phases.Observe(epoch.View());
    ASSERT_TRUE(WriteObsEpoch(file.File(), header, epoch.view, phases, RinexObsOptions{}));
    const std::vector<std::string> lines = SplitCrLf(file.Take());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "         1.000           2.00004         3.00002");
    // L2 is flagged (digit 1 before strength 2) while L1 keeps 0 before 4.
    EXPECT_EQ(lines[4], "         1.000           2.00004         3.00012");
}

TEST(FinishObsFile, AppendsTheLineEndAfterTheLastDigits) {
    RinexHeaderInfo header = SmallHeader();
    header.obsTypes = {kObsC1, kObsL1};
    RinexTestEpoch epoch = EpochWithG5CodeAndPhase();
    RinexPhaseMemory phases;
    phases.Observe(epoch.View());

    ScratchOutput file;
    ASSERT_TRUE(WriteObsHeader(file.File(), header));
    ASSERT_TRUE(WriteObsEpoch(file.File(), header, epoch.view, phases, RinexObsOptions{}));
    ASSERT_TRUE(FinishObsFile(file.File()));
    const std::string text = file.Take();
    // The header line ends with the CRLF the epoch writes before its own line, and FinishObsFile
    // adds the CRLF after the last record.
    const std::string tail =
        "END OF HEADER       \r\n 10  2  5 12 34 56.5000000  0  1G 5\r\n"
        "  20000000.123   105100000.45607\r\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(FinishObsFile, EndsTheHeaderLineOfAFileWithoutEpochs) {
    ScratchOutput file;
    ASSERT_TRUE(WriteObsHeader(file.File(), SmallHeader()));
    ASSERT_TRUE(FinishObsFile(file.File()));
    const std::string text = file.Take();
    // 22 characters: the 20-column label "END OF HEADER" plus padding, then the CRLF FinishObsFile
    // adds.
    EXPECT_EQ(text.substr(text.size() - 22), "END OF HEADER       \r\n");
}

TEST(ObsWriter, ReportsAStreamThatRefusesBytes) {
    // A stream opened for reading only refuses every write.
    FILE* in = std::fopen("/dev/null", "rb");
    ASSERT_NE(in, nullptr);
    RinexTestEpoch epoch(kWeek, kFeb5At123456_5);
    epoch.Add(kGps, 5, kMeasGpsL1CA, 1.0);
    RinexPhaseMemory phases;
    phases.Observe(epoch.View());
    // The header, epoch and finish writers each report the refused bytes by returning false.
    EXPECT_FALSE(WriteObsHeader(in, SmallHeader()));
    EXPECT_FALSE(WriteObsEpoch(in, SmallHeader(), epoch.view, phases, RinexObsOptions{}));
    EXPECT_FALSE(FinishObsFile(in));
    std::fclose(in);
}

// Numbers stay in the C locale whatever the process locale is.
TEST(ObsWriter, WritesPointsUnderACommaLocale) {
    RinexHeaderInfo header = SmallHeader();
    header.obsTypes = {kObsC1, kObsL1};
    RinexTestEpoch epoch = EpochWithG5CodeAndPhase();
    const RinexEpochView& view = epoch.View();

    const auto writeAll = [&] {
        RinexPhaseMemory phases;
        phases.Observe(view);
        ScratchOutput file;
        EXPECT_TRUE(WriteObsHeader(file.File(), header));
        EXPECT_TRUE(WriteObsEpoch(file.File(), header, view, phases, RinexObsOptions{}));
        return file.Take();
    };
    const std::string inC = writeAll();
    // Copied into a string because the pointer setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // Formats 1.5 under the new locale to confirm it really uses a comma before the writer's
    // output is compared.
    char probe[16];
    std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
    const std::string inComma = writeAll();
    // The old locale is restored before any assertion, so a failure cannot leave later tests under
    // the comma locale.
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_STREQ(probe, "1,5");
    EXPECT_EQ(inComma, inC);
    // Checks the C output itself contains decimal points, in both the header interval and an epoch
    // record.
    EXPECT_NE(inC.find("    30.000"), std::string::npos);
    EXPECT_NE(inC.find("  20000000.123   105100000.456"), std::string::npos);
}

}  // namespace
