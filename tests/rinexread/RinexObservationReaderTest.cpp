// The observation reader on small hand-made files: how RINEX 2 types become signals, the layout
// of RINEX 2 epochs (continued satellite lists and value lines, events, cycle-slip records), RINEX
// 3 time systems turned to GPS time, and damaged files failing at their line.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "rinexread/RinexObservationReader.h"
#include "tests/logtools/rinex/RinexTextLines.h"
#include "tests/rinexread/ObservationFiles.h"

namespace {

// 2020-01-01 00:00:00 as seconds since 1980-01-06 (week 2086, day 3).
constexpr double kJanuary2020 = 2086 * 604800.0 + 3 * 86400.0;

// One RINEX 2 observation type and where the reader must put its value: under the two-character
// signal code, in the slot that kind names.
struct TypeMapping {
    std::string type;
    std::string code;
    char kind;  // C range, L phase, D Doppler, S strength
};

// A named table of types for one parameterised case. Its name becomes the test-name suffix through
// the lambda given to the instantiation, and PrintTo shows the same name.
struct MappingCase {
    const char* name;
    std::vector<TypeMapping> types;
};

// GoogleTest calls this overload to describe a parameter in failure messages, so a failing case
// prints its name.
void PrintTo(const MappingCase& c, std::ostream* out) { *out << c.name; }

class Rinex2TypeMapping : public ::testing::TestWithParam<MappingCase> {};

// One epoch of one satellite whose value of type i is 1000 + i: each value must come back under
// the code and kind the table gives.
TEST_P(Rinex2TypeMapping, EachTypeComesBackUnderItsCode) {
    const std::vector<TypeMapping>& mapping = GetParam().types;
    std::vector<std::string> types;
    for (const TypeMapping& m : mapping) types.push_back(m.type);
    // Only the version line, the type lines and END OF HEADER go in. The system letter G makes
    // every satellite a GPS one.
    std::vector<std::string> lines = {RinexLabelledLine("     2.11           OBSERVATION DATA    G", "RINEX VERSION / TYPE")};
    for (const std::string& line : Rinex2TypeLines(types)) lines.push_back(line);
    lines.push_back(RinexLabelledLine("", "END OF HEADER"));
    // One epoch at 2020-01-01 00:00:00 with flag 0 and a single satellite, G07.
    lines.push_back(" 20  1  1  0  0  0.0000000  0  1G07");
    std::string values;
    // Values are packed five to a line, as RINEX 2 wants. Index i closes a line when i % 5 == 4 or
    // when it is the last value. Ten types give two lines of five; six types give a line of five
    // and a line of one.
    for (size_t i = 0; i < types.size(); ++i) {
        values += RinexValueField(1000.0 + double(i));
        if (i % 5 == 4 || i + 1 == types.size()) {
            lines.push_back(values);
            values.clear();
        }
    }
    const TempDirectory dir;
    const ObservationFileContents read = ReadObservationFile(dir.Write("types.20o", JoinedLines(lines)));
    ASSERT_TRUE(read.opened) << read.error;
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.epochs.size(), 1u);
    // Several types share one code (C1, L1, D1 and S1 all go to 1C), so each value is looked up by
    // code and then checked in the slot its kind selects. A value in the wrong slot fails even
    // when the code is right.
    for (size_t i = 0; i < mapping.size(); ++i) {
        const TypeMapping& m = mapping[i];
        const RinexObservedSignal* signal = FindSignal(read.epochs[0], 'G', 7, m.code.c_str());
        ASSERT_NE(signal, nullptr) << m.type << " as " << m.code;
        const std::optional<double> value = m.kind == 'C'   ? signal->pseudorangeM
                                            : m.kind == 'L' ? signal->phaseCycles
                                            : m.kind == 'D' ? signal->dopplerHz
                                                            : signal->cn0DbHz;
        EXPECT_EQ(value, 1000.0 + double(i)) << m.type << " as " << m.code << " " << m.kind;
    }
}

// The tables set the expected pairing. C2 always becomes 2X and P2 becomes 2W. L2 follows P2 to 2W
// when P2 is in the list, but goes to 2X in WithoutP2. Other frequencies' types become X codes.
INSTANTIATE_TEST_SUITE_P(
    Tables, Rinex2TypeMapping,
    ::testing::Values(
        // Ten types: the header's list and each satellite's values go on to a second line.
        MappingCase{"WithP2",
                    {{"C1", "1C", 'C'}, {"P1", "1W", 'C'}, {"L1", "1C", 'L'}, {"D1", "1C", 'D'}, {"S1", "1C", 'S'},
                     {"C2", "2X", 'C'}, {"P2", "2W", 'C'}, {"L2", "2W", 'L'}, {"D2", "2W", 'D'}, {"S2", "2W", 'S'}}},
        MappingCase{"WithoutP2",
                    {{"C1", "1C", 'C'}, {"L1", "1C", 'L'}, {"C2", "2X", 'C'}, {"L2", "2X", 'L'}, {"S2", "2X", 'S'}}},
        MappingCase{"ThirdFrequency",
                    {{"L2", "2W", 'L'}, {"P2", "2W", 'C'}, {"C5", "5X", 'C'}, {"L5", "5X", 'L'}, {"S5", "5X", 'S'},
                     {"C7", "7X", 'C'}}}),
    [](const ::testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

// A mixed RINEX 2 file: 14 satellites (the list goes on to a second line), one without its system
// letter, blank values, loss-of-lock and strength digits, a clock offset; an event whose header
// lines change the types; cycle-slip records, read over.
TEST(RinexObservationReader, Rinex2EpochLayoutEventsAndSlipRecords) {
    std::vector<std::string> lines = {
        RinexLabelledLine("     2.11           OBSERVATION DATA    M (MIXED)", "RINEX VERSION / TYPE"),
        RinexLabelledLine("SITE", "MARKER NAME"),
        RinexLabelledLine("  4789028.4701   176610.0133  4195017.0310", "APPROX POSITION XYZ"),
        RinexLabelledLine("     1.000", "INTERVAL"),
    };
    // Three types, so each satellite's values fit on one line.
    for (const std::string& line : Rinex2TypeLines({"C1", "L1", "S1"})) lines.push_back(line);
    lines.push_back(RinexLabelledLine("", "END OF HEADER"));
    // The first entry has a blank system letter; the checks below expect it to be read as G05. Ten
    // more GPS satellites bring the list to 14, which forces the epoch's satellite list onto a
    // continuation line.
    std::vector<std::string> satellites = {"  5", "G07", "R01", "R24"};
    for (int prn = 10; prn < 20; ++prn) satellites.push_back("G" + std::to_string(prn));
    // RinexEpochLines joins its lines with newlines and ends with one. The trailing newline is
    // dropped so the text splits into exactly two lines.
    std::string epoch = RinexEpochLines(20, 1, 1, 0, 0, 0.0, 0, satellites);
    epoch.pop_back();
    const size_t firstEnd = epoch.find('\n');
    // The receiver clock offset goes at the end of the first epoch line only.
    lines.push_back(epoch.substr(0, firstEnd) + "-0.000123456");
    lines.push_back(epoch.substr(firstEnd + 1));
    // The satellites are listed in the order given above, so index 2 is R01 and index 13 is G19.
    for (size_t i = 0; i < satellites.size(); ++i) {
        // R01 gets a blank 16-character L1 field, between a range and a strength.
        if (i == 2) {
            lines.push_back(RinexValueField(21000000.5) + std::string(16, ' ') + RinexValueField(41.0));
        } else {
            // Every other satellite gets range 20000000 + i, a phase with loss-of-lock 1 and
            // strength 6, and S1 45. For example, G19 at index 13 gets range 20000013.
            lines.push_back(RinexValueField(20000000.0 + double(i)) + RinexValueField(100000.25 + double(i), '1', '6') +
                            RinexValueField(45.0));
        }
    }
    // An event: a comment and new types, then slip records, then an epoch in the new types.
    lines.push_back(RinexEpochLines(20, 1, 1, 0, 0, 0.5, 4, {}).substr(0, 32));
    // The event line is cut after its count field, and columns 29 to 31 are set to 3. That count
    // is the number of header-style lines that follow the event.
    lines.back().replace(29, 3, "  3");
    lines.push_back(RinexLabelledLine("NEW TYPES FOLLOW", "COMMENT"));
    for (const std::string& line : Rinex2TypeLines({"P2", "L2"})) lines.push_back(line);
    lines.push_back(RinexLabelledLine("", "END OF HEADER"));  // as a writer may echo it: read over
    // Flag 6 marks a cycle-slip record for G07 with its values on the next line. The three-epoch
    // count below shows that this record produces no epoch.
    std::string slips = RinexEpochLines(20, 1, 1, 0, 0, 1.0, 6, {"G07"});
    slips.pop_back();
    lines.push_back(slips);
    lines.push_back(RinexValueField(1.0) + RinexValueField(2.0));
    // This epoch uses the new types, P2 and L2. L2 has a blank loss-of-lock digit and strength 8.
    std::string after = RinexEpochLines(20, 1, 1, 0, 0, 1.0, 0, {"G07"});
    after.pop_back();
    lines.push_back(after);
    lines.push_back(RinexValueField(20000100.0) + RinexValueField(100200.5, ' ', '8'));

    const TempDirectory dir;
    const ObservationFileContents read = ReadObservationFile(dir.Write("mixed.20o", JoinedLines(lines)));
    ASSERT_TRUE(read.opened) << read.error;
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.header.markerName, "SITE");
    EXPECT_EQ(read.header.fileSystem, 'M');
    EXPECT_EQ(read.header.intervalS, 1.0);
    ASSERT_TRUE(read.header.approxPositionXyzM);
    EXPECT_EQ((*read.header.approxPositionXyzM)[2], 4195017.0310);
    // The three epochs are the observation epoch, the flag-4 event and the epoch after it. The
    // slip record and its value line are skipped.
    ASSERT_EQ(read.epochs.size(), 3u);

    const RinexObservationEpoch& first = read.epochs[0];
    EXPECT_EQ(first.gpsSeconds, kJanuary2020);
    EXPECT_EQ(first.flag, 0);
    EXPECT_EQ(first.clockOffsetS, -0.000123456);
    EXPECT_EQ(first.signals.size(), 14u);
    // The satellite with the blank system letter comes back as GPS PRN 5.
    const RinexObservedSignal* blankSystem = FindSignal(first, 'G', 5, "1C");
    ASSERT_NE(blankSystem, nullptr);
    EXPECT_EQ(blankSystem->pseudorangeM, 20000000.0);
    EXPECT_EQ(blankSystem->phaseCycles, 100000.25);
    EXPECT_EQ(blankSystem->lli, 1);
    EXPECT_EQ(blankSystem->strength, 6);
    EXPECT_EQ(blankSystem->cn0DbHz, 45.0);
    const RinexObservedSignal* glonass = FindSignal(first, 'R', 1, "1C");
    ASSERT_NE(glonass, nullptr);
    EXPECT_EQ(glonass->pseudorangeM, 21000000.5);
    // A blank value field leaves the phase empty, and its missing loss-of-lock digit reads as 0.
    EXPECT_FALSE(glonass->phaseCycles);
    EXPECT_EQ(glonass->lli, 0);
    EXPECT_EQ(glonass->cn0DbHz, 41.0);
    const RinexObservedSignal* last = FindSignal(first, 'G', 19, "1C");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->pseudorangeM, 20000013.0);

    // The event keeps its own time, 0.5 s, and carries no signals.
    EXPECT_EQ(read.epochs[1].flag, 4);
    EXPECT_EQ(read.epochs[1].gpsSeconds, kJanuary2020 + 0.5);
    EXPECT_TRUE(read.epochs[1].signals.empty());

    const RinexObservationEpoch& third = read.epochs[2];
    EXPECT_EQ(third.gpsSeconds, kJanuary2020 + 1.0);
    ASSERT_EQ(third.signals.size(), 1u);
    // P2 and L2 both land on 2W, because P2 is among the new types.
    EXPECT_STREQ(third.signals[0].code, "2W");
    EXPECT_EQ(third.signals[0].pseudorangeM, 20000100.0);
    EXPECT_EQ(third.signals[0].phaseCycles, 100200.5);
    EXPECT_EQ(third.signals[0].strength, 8);
}

// Fifteen types: the header's list goes on to a second line; each value comes back under its code
// and kind, and the types of no signal (channel, ionosphere) are read over.
TEST(RinexObservationReader, Rinex3TypesContinuedOnASecondLine) {
    // X1 is a type that no signal takes. It sits at index 4, so the values after it must still
    // match their own positions.
    const std::vector<std::string> types = {"C1C", "L1C", "D1C", "S1C", "X1 ", "C2W", "L2W", "D2W",
                                            "S2W", "C5Q", "L5Q", "D5Q", "S5Q", "C1L", "L1L"};
    // The header line carries the system and the count, 15. Thirteen types fill the first line,
    // and the remaining two go on a continuation line whose system and count columns are blank.
    std::string first = "G   15";
    std::string second = "      ";
    for (size_t i = 0; i < types.size(); ++i) (i < 13 ? first : second) += " " + types[i];
    const std::vector<std::string> lines = {
        RinexLabelledLine("     3.05           OBSERVATION DATA    G", "RINEX VERSION / TYPE"),
        RinexLabelledLine(first, "SYS / # / OBS TYPES"), RinexLabelledLine(second, "SYS / # / OBS TYPES"),
        RinexLabelledLine("", "END OF HEADER"), "> 2020 01 01 00 00  0.0000000  0  1", [&] {
            // A single satellite line holds all 15 values, including the one for X1, which is
            // skipped.
            std::string line = "G12";
            for (size_t i = 0; i < types.size(); ++i) line += RinexValueField(1000.0 + double(i));
            return line;
        }()};
    const TempDirectory dir;
    const ObservationFileContents read = ReadObservationFile(dir.Write("types.rnx", JoinedLines(lines)));
    ASSERT_TRUE(read.opened) << read.error;
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.header.signalCodes.size(), 1u);
    // The codes are listed in order of first appearance, with duplicates merged: C1C through S1C
    // give 1C, and C1L and L1L give 1L.
    EXPECT_EQ(read.header.signalCodes[0].second, (std::vector<std::string>{"1C", "2W", "5Q", "1L"}));
    ASSERT_EQ(read.epochs.size(), 1u);
    ASSERT_EQ(read.epochs[0].signals.size(), 4u);
    for (size_t i = 0; i < types.size(); ++i) {
        // Types such as X1 produce no signal, so there is nothing to look up for them.
        if (types[i][0] == 'X') continue;
        const RinexObservedSignal* signal = FindSignal(read.epochs[0], 'G', 12, types[i].substr(1).c_str());
        ASSERT_NE(signal, nullptr) << types[i];
        const char kind = types[i][0];
        const std::optional<double> value = kind == 'C'   ? signal->pseudorangeM
                                            : kind == 'L' ? signal->phaseCycles
                                            : kind == 'D' ? signal->dopplerHz
                                                          : signal->cn0DbHz;
        EXPECT_EQ(value, 1000.0 + double(i)) << types[i];
    }
}

// One time system case: the file's system letter, the three letters in TIME OF FIRST OBS, and an
// optional LEAP SECONDS value. gpsMinusFile is the number of seconds the reader must add to the
// file's epoch times to get GPS time.
struct TimeSystemCase {
    const char* name;
    char fileSystem;
    const char* timeOfFirstObs;  // the system's three letters, or blank
    const char* leapSeconds;     // a LEAP SECONDS line's value, or null
    double gpsMinusFile;
};

void PrintTo(const TimeSystemCase& c, std::ostream* out) { *out << c.name; }

class Rinex3TimeSystems : public ::testing::TestWithParam<TimeSystemCase> {};

// For example, in the BeiDou case the file's 00:00:00 must read as kJanuary2020 + 14 s.
TEST_P(Rinex3TimeSystems, EpochsComeInGpsTime) {
    const TimeSystemCase& c = GetParam();
    std::vector<std::string> lines = {
        RinexLabelledLine(std::string("     3.04           OBSERVATION DATA    ") + c.fileSystem, "RINEX VERSION / TYPE"),
        RinexLabelledLine("G    4 C1C L1C D1C S1C", "SYS / # / OBS TYPES"),
        RinexLabelledLine("E    2 C5Q L5Q", "SYS / # / OBS TYPES"),
        RinexLabelledLine("R    2 C1C L1C", "SYS / # / OBS TYPES"),
        RinexLabelledLine("C    2 C2I L2I", "SYS / # / OBS TYPES"),
        RinexLabelledLine(" 10 R01  1 R02 -4 R03  5 R04  6 R05  1 R06 -4 R07  5 R08  6", "GLONASS SLOT / FRQ #"),
        RinexLabelledLine("    R09 -2 R10 -7", "GLONASS SLOT / FRQ #"),
        RinexLabelledLine(std::string("  2020     1     1     0     0    0.0000000     ") + c.timeOfFirstObs,
                          "TIME OF FIRST OBS"),
    };
    if (c.leapSeconds != nullptr) lines.push_back(RinexLabelledLine(c.leapSeconds, "LEAP SECONDS"));
    lines.push_back(RinexLabelledLine("", "END OF HEADER"));
    // The receiver clock offset is on the epoch line, and the line announces three satellites.
    lines.push_back("> 2020 01 01 00 00  0.0000000  0  3       0.000000000123");
    // G01 fills all four types. The range carries strength 7, and the phase carries loss-of-lock 2
    // and strength 7.
    lines.push_back("G01" + RinexValueField(22000000.125, ' ', '7') + RinexValueField(115000000.5, '2', '7') +
                    RinexValueField(-1234.5) + RinexValueField(47.25));
    // E11's range field is blank, and its phase carries loss-of-lock 1.
    lines.push_back("E11" + std::string(16, ' ') + RinexValueField(90000000.75, '1'));
    // There is no type list for S, so S20 is skipped. That is why the first epoch yields two
    // signals, not three.
    lines.push_back("S20" + RinexValueField(1.0));  // a system with no types: read over
    lines.push_back("> 2020 01 01 00 00  1.0000000  0  1");
    lines.push_back("C08" + RinexValueField(38000000.5));

    const TempDirectory dir;
    const ObservationFileContents read = ReadObservationFile(dir.Write("time.rnx", JoinedLines(lines)));
    ASSERT_TRUE(read.opened) << read.error;
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.header.glonassFrequencyNumbers,
              (std::map<int, int>{{1, 1}, {2, -4}, {3, 5}, {4, 6}, {5, 1}, {6, -4}, {7, 5}, {8, 6}, {9, -2}, {10, -7}}));
    ASSERT_EQ(read.epochs.size(), 2u);
    // The same offset applies to every epoch. In the GlonassByHeader case, the header's 17 is used
    // in place of the 18 the table gives.
    EXPECT_EQ(read.epochs[0].gpsSeconds, kJanuary2020 + c.gpsMinusFile);
    EXPECT_EQ(read.epochs[1].gpsSeconds, kJanuary2020 + 1 + c.gpsMinusFile);
    EXPECT_EQ(read.epochs[0].clockOffsetS, 0.000000000123);
    // The second epoch line has no clock field, so its offset is empty.
    EXPECT_FALSE(read.epochs[1].clockOffsetS);

    ASSERT_EQ(read.epochs[0].signals.size(), 2u);
    const RinexObservedSignal* gps = FindSignal(read.epochs[0], 'G', 1, "1C");
    ASSERT_NE(gps, nullptr);
    EXPECT_EQ(gps->pseudorangeM, 22000000.125);
    EXPECT_EQ(gps->phaseCycles, 115000000.5);
    EXPECT_EQ(gps->dopplerHz, -1234.5);
    EXPECT_EQ(gps->cn0DbHz, 47.25);
    EXPECT_EQ(gps->lli, 2);
    EXPECT_EQ(gps->strength, 7);
    const RinexObservedSignal* galileo = FindSignal(read.epochs[0], 'E', 11, "5Q");
    ASSERT_NE(galileo, nullptr);
    EXPECT_FALSE(galileo->pseudorangeM);
    EXPECT_EQ(galileo->phaseCycles, 90000000.75);
    EXPECT_EQ(galileo->lli, 1);
    ASSERT_NE(FindSignal(read.epochs[1], 'C', 8, "2I"), nullptr);
}

// The File Default cases have blank letters in TIME OF FIRST OBS, leaving the version line's
// letter, R or C, to pick the system.
INSTANTIATE_TEST_SUITE_P(Systems, Rinex3TimeSystems,
                         ::testing::Values(TimeSystemCase{"Gps", 'M', "GPS", nullptr, 0},
                                           TimeSystemCase{"Galileo", 'M', "GAL", nullptr, 0},
                                           TimeSystemCase{"BeiDou", 'M', "BDT", nullptr, 14},
                                           TimeSystemCase{"GlonassByTable", 'M', "GLO", nullptr, 18},
                                           TimeSystemCase{"GlonassByHeader", 'M', "GLO", "    17", 17},
                                           TimeSystemCase{"GlonassFileDefault", 'R', "   ", nullptr, 18},
                                           TimeSystemCase{"BeiDouFileDefault", 'C', "   ", nullptr, 14}),
                         [](const ::testing::TestParamInfo<TimeSystemCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
