// Small files compressed by hand from the Compact RINEX description: the expected compact text is
// written out here, then restored by the test decoder.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "logtools/rinex/compact/CompactDifference.h"
#include "logtools/rinex/compact/CompactRinexEncoder.h"
#include "tests/logtools/rinex/RinexTextLines.h"
#include "tests/support/rinex/CompactRinexDecoder.h"

namespace {

// A RINEX 3 epoch line; the clock offset (F15.12) after the six reserved columns when given.
std::string Epoch3(const std::string& seconds, int flag, int count, const std::string& clock = "") {
    char line[64];
    std::snprintf(line, sizeof line, "> 2026 12 15 00 00%11s  %d%3d", seconds.c_str(), flag, count);
    std::string text = line;
    if (!clock.empty()) text += std::string(6, ' ') + std::string(15 - clock.size(), ' ') + clock;
    return text;
}

const std::string kCrinex3 =
    "3.0                 COMPACT RINEX FORMAT                    CRINEX VERS   / TYPE";
const std::string kCrinex1 =
    "1.0                 COMPACT RINEX FORMAT                    CRINEX VERS   / TYPE";
const std::string kProgram = "RINEX Version 3.9.1                     15-Dec-26 23:35     CRINEX PROG / DATE";

std::string Compressed(const std::string& rinex, bool* ok = nullptr) {
    CompactRinexEncoder encoder("RINEX Version 3.9.1", "15-Dec-26 23:35");
    std::string out;
    const bool done = encoder.Put(rinex, out) && encoder.Finish(out);
    if (ok != nullptr) *ok = done;
    EXPECT_TRUE(ok != nullptr || done) << encoder.Error();
    return out;
}

TEST(DifferenceArc, WritesTheStartThenDifferencesOfRisingOrder) {
    struct Case {
        int order;
        std::vector<int64_t> values;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // 10 13 19 28 40: first differences 3 6 9 12, second 3 3 3, third 0 0.
        {3, {10, 13, 19, 28, 40}, {"3&10", "3", "3", "0", "0"}},
        {2, {10, 13, 19, 28, 40}, {"2&10", "3", "3", "3", "3"}},
        {1, {-5, -7, 4}, {"1&-5", "-2", "11"}},
        // Third differences of 1 8 27 64 125 (cubes) are 6.
        {3, {1, 8, 27, 64, 125, 216}, {"3&1", "7", "12", "6", "6", "6"}},
        // A third difference beyond the limit (a slip) starts again, and the order rises anew.
        {3, {10, 13, 19, 28, 20'000'000'040, 20'000'000'045, 20'000'000'052},
         {"3&10", "3", "3", "0", "3&20000000040", "5", "2"}},
        // A difference of the limit itself is kept; one past it starts again.
        {1, {0, 10'000'000'000, 20'000'000'001}, {"1&0", "10000000000", "1&20000000001"}},
        // The longest texts: the highest order with the extremes of the numbers.
        {9, {INT64_MIN}, {"9&-9223372036854775808"}},
        {9, {INT64_MAX, INT64_MAX - 1}, {"9&9223372036854775807", "-1"}},
    };
    for (const Case& c : cases) {
        DifferenceArc encoder;
        DifferenceArc decoder;
        for (size_t i = 0; i < c.values.size(); ++i) {
            std::string text;
            encoder.Encode(c.values[i], c.order, text);
            EXPECT_EQ(text, c.expected[i]) << "order " << c.order << " value " << i;
            const size_t start = text.find('&');
            if (start != std::string::npos) {
                decoder.Start(std::stoll(text.substr(start + 1)), std::stoi(text.substr(0, start)));
                EXPECT_EQ(std::stoll(text.substr(start + 1)), c.values[i]);
            } else {
                EXPECT_EQ(decoder.Decode(std::stoll(text)), c.values[i]);
            }
        }
    }
}

// Long arcs of every order with slips among smooth values: each text decodes back to its value,
// and a start is written exactly where the difference leaves the limit.
TEST(DifferenceArc, LongArcsWithSlipsComeBackValueForValue) {
    std::mt19937_64 random(5);
    for (int order = 1; order <= 4; ++order) {
        DifferenceArc encoder;
        DifferenceArc decoder;
        int64_t value = 20'000'000'000;
        int64_t rate = 700'000;
        std::vector<int64_t> history;
        for (int n = 0; n < 20000; ++n) {
            rate += int64_t(random() % 2001) - 1000;
            value += rate;
            if (random() % 97 == 0) value += (random() % 2 == 0 ? 1 : -1) * int64_t(random() % 40'000'000'000);
            std::string text;
            encoder.Encode(value, order, text);
            const size_t start = text.find('&');
            if (start != std::string::npos) {
                ASSERT_EQ(text.substr(0, start), std::to_string(order));
                ASSERT_EQ(std::stoll(text.substr(start + 1)), value) << "epoch " << n;
                decoder.Start(value, order);
            } else {
                const int64_t difference = std::stoll(text);
                ASSERT_LE(difference, DifferenceArc::kRestartLimit) << "epoch " << n;
                ASSERT_GE(difference, -DifferenceArc::kRestartLimit) << "epoch " << n;
                ASSERT_EQ(decoder.Decode(difference), value) << "order " << order << " epoch " << n;
            }
        }
    }
}

// Whole numbers are written as to_chars writes them, at every change of the digit count and
// its neighbours, both signs, the extremes and random magnitudes.
TEST(PutInteger, WritesWhatToCharsWrites) {
    std::vector<int64_t> values = {0, 1, -1, 9, -9, INT64_MAX, INT64_MIN, INT64_MIN + 1};
    for (int64_t power = 1; power <= INT64_MAX / 10; power *= 10) {
        for (const int64_t near : {power * 10 - 1, power * 10, power * 10 + 1, power * 2, power * 5 - 1}) {
            values.push_back(near);
            values.push_back(-near);
        }
    }
    std::mt19937_64 random(9);
    for (int n = 0; n < 100000; ++n) values.push_back(int64_t(random() >> (random() % 64)) * (n % 2 ? 1 : -1));
    for (const int64_t value : values) {
        char expected[24];
        const char* const expectedEnd = std::to_chars(expected, expected + sizeof expected, value).ptr;
        char written[24];
        const char* const end = PutInteger(value, written);
        EXPECT_EQ(std::string(written, size_t(end - written)), std::string(expected, size_t(expectedEnd - expected)));
    }
}

TEST(TextDifference, MarksChangedAndBlankedCharactersAndDropsTrailingBlanks) {
    struct Case {
        const char* previous;
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"G01G05", "G01R03", "   R 3"},    {"  17  ", "   7  ", "  &"}, {"", " 8 7", " 8 7"},
        {"G01G05G07", "G01", "   &&&&&&"}, {"abc", "abc", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendTextDifference(c.previous, c.line, out);
        EXPECT_EQ(out, c.expected) << c.previous << " -> " << c.line;
        std::string restored = c.previous;
        ApplyTextDifference(out, restored);
        // Blanks at the end are not carried.
        std::string line = c.line;
        restored.erase(restored.find_last_not_of(' ') + 1);
        line.erase(line.find_last_not_of(' ') + 1);
        EXPECT_EQ(restored, line);
    }
}

// Random lines of every length up to three words, of blanks, letters and bytes with the high
// bit set, differing in few or many places: marked as the rule says character by character.
TEST(TextDifference, AgreesWithTheRuleTakenOneCharacterAtATime) {
    const char kCharacters[] = {' ', ' ', ' ', 'G', '7', '&', '\0', char(0x80), char(0xA0), char(0xFF)};
    std::mt19937 random(3);
    for (int n = 0; n < 50000; ++n) {
        std::string previous(random() % 25, ' ');
        for (char& c : previous) c = kCharacters[random() % sizeof kCharacters];
        std::string line = previous.substr(0, random() % (previous.size() + 1));
        line.resize(line.size() + random() % 4, ' ');
        const unsigned changes = random() % 4 == 0 ? 25 : random() % 3;
        for (unsigned k = 0; k < changes && !line.empty(); ++k)
            line[random() % line.size()] = kCharacters[random() % sizeof kCharacters];
        std::string expected;
        for (size_t i = 0; i < std::max(previous.size(), line.size()); ++i) {
            const char now = i < line.size() ? line[i] : ' ';
            const char before = i < previous.size() ? previous[i] : ' ';
            expected += now == before ? ' ' : (now == ' ' ? '&' : now);
        }
        expected.erase(expected.find_last_not_of(' ') + 1);
        std::string out = "kept";
        AppendTextDifference(previous, line, out);
        ASSERT_EQ(out, "kept" + expected) << '"' << previous << "\" -> \"" << line << '"';
    }
}

// RINEX 3: a first epoch with a clock offset and a blank value, a satellite that drops out and
// one that appears with a slip flag, an event with a special record, an epoch without a clock
// and a value that goes blank and comes back.
std::vector<std::string> Rinex3Lines() {
    return {
        RinexLabelledLine("     3.05           OBSERVATION DATA    M", "RINEX VERSION / TYPE"),
        RinexLabelledLine("G    3 C1C L1C S1C", "SYS / # / OBS TYPES"),
        RinexLabelledLine("R    2 C1C L1C", "SYS / # / OBS TYPES"),
        RinexLabelledLine("", "END OF HEADER"),
        Epoch3("0.0000000", 0, 2, ".000123456789"),
        "G01" + RinexObsField("20000000.123") + RinexObsField("105000000.456", ' ', '7') +
            RinexObsField("45.250"),
        "G05" + RinexObsField("21000000.000") + RinexObsField("") + RinexObsField("40.000"),
        Epoch3("1.0000000", 0, 2, ".000123456799"),
        "G01" + RinexObsField("20000000.323") + RinexObsField("105000001.506", '1', '7') +
            RinexObsField("45.500"),
        "R03" + RinexObsField("19000000.000") + RinexObsField(""),
        Epoch3("1.5000000", 4, 1),
        RinexLabelledLine("EVENT TEST", "COMMENT"),
        Epoch3("2.0000000", 0, 1),
        "G01" + RinexObsField("20000000.623") + RinexObsField("105000002.656", ' ', '7') + RinexObsField(""),
        Epoch3("3.0000000", 0, 1),
        "G01" + RinexObsField("20000001.023") + RinexObsField("105000003.806", ' ', '7') +
            RinexObsField("46.000"),
    };
}

TEST(CompactRinexEncoder, Rinex3FileCompressesAsTheDescriptionSays) {
    const std::vector<std::string> rinex = Rinex3Lines();
    const std::string compact = Compressed(RinexJoinedLines(rinex));
    const std::vector<std::string> expected = {
        kCrinex3,
        kProgram,
        rinex[0],
        rinex[1],
        rinex[2],
        rinex[3],
        // The first epoch line whole, with the satellite list and without the clock offset.
        "> 2026 12 15 00 00  0.0000000  0  2      G01G05",
        "3&123456789",
        // Each value whole after its order; a blank value is an empty field; then the flags of a
        // satellite that appears whole, a blank as '&'.
        "3&20000000123 3&105000000456 3&45250 &&&7&&",
        "3&21000000000  3&40000 &&&&&&",
        // Only what changed in the epoch line: the second and the second satellite.
        std::string(20, ' ') + "1" + std::string(23, ' ') + "R 3",
        "10",
        // First differences; the loss-of-lock digit that appeared.
        "200 1050 250   1",
        // The satellite that appears starts its arcs and writes its flags whole.
        "3&19000000000  &&&&",
        // The event line whole, its special record as it is.
        rinex[10],
        rinex[11],
        // After the event the epoch line is whole again, and every satellite starts anew; no
        // clock offset gives an empty line.
        "> 2026 12 15 00 00  2.0000000  0  1      G01",
        "",
        "3&20000000623 3&105000002656  &&&7&&",
        // First differences; S1C starts again.
        std::string(20, ' ') + "3",
        "",
        "400 1150 3&46000",
    };
    EXPECT_EQ(compact, RinexJoinedLines(expected));
    EXPECT_EQ(RestoredCompactRinex(RinexJoinedLines(expected)), RinexJoinedLines(rinex));
}

// Cycle-slip records (flag 6) are copied as they stand, like an event's records; the epochs after
// them start anew.
TEST(CompactRinexEncoder, CycleSlipRecordsAreCopiedAsAnEventsRecords) {
    std::vector<std::string> rinex = Rinex3Lines();
    rinex[10] = Epoch3("1.0000000", 6, 1);
    rinex[11] = "G01" + RinexObsField("20000000.300") + RinexObsField("105000001.500", '1');
    const std::string compact = Compressed(RinexJoinedLines(rinex));
    EXPECT_NE(compact.find("\n" + rinex[10] + "\n" + rinex[11] +
                           "\n> 2026 12 15 00 00  2.0000000  0  1      G01\n\n" +
                           "3&20000000623 3&105000002656  &&&7&&\n"),
              std::string::npos)
        << compact;
    EXPECT_EQ(RestoredCompactRinex(compact), RinexJoinedLines(rinex));
}

TEST(CompactRinexEncoder, Rinex2FileCompressesAsVersion1) {
    const std::vector<std::string> rinex = {
        RinexLabelledLine("     2.11           OBSERVATION DATA    G (GPS)", "RINEX VERSION / TYPE"),
        RinexLabelledLine("     2    C1    L1", "# / TYPES OF OBSERV"),
        RinexLabelledLine("", "END OF HEADER"),
        " 26 12 15  0  0  0.0000000  0  2G01G05",
        "  20000000.123   105000000.456 7",
        "  21000000.000",
        " 26 12 15  0  0  1.0000000  0  1G01",
        "  20000000.223   105000001.45617",
        " 26 12 15  0  0  1.5000000  4  1",
        RinexLabelledLine("EVENT TEST", "COMMENT"),
        " 26 12 15  0  0  2.0000000  0  1G01",
        "  20000000.423   105000002.656 7",
    };
    const std::vector<std::string> expected = {
        kCrinex1,
        kProgram,
        rinex[0],
        rinex[1],
        rinex[2],
        // Version 1.0 marks the first epoch line by '&' in its first column.
        "&26 12 15  0  0  0.0000000  0  2G01G05",
        "",
        "3&20000000123 3&105000000456    7",
        "3&21000000000",
        std::string(17, ' ') + "1" + std::string(13, ' ') + "1" + std::string(3, ' ') + "&&&",
        "",
        "100 1000   1",
        // The event line marked as a start, its record as it is; the next epoch line whole again.
        "&26 12 15  0  0  1.5000000  4  1",
        rinex[9],
        "&26 12 15  0  0  2.0000000  0  1G01",
        "",
        "3&20000000423 3&105000002656    7",
    };
    const std::string compact = Compressed(RinexJoinedLines(rinex, "\r\n"));
    EXPECT_EQ(compact, RinexJoinedLines(expected, "\r\n"));
    EXPECT_EQ(RestoredCompactRinex(compact, {.trimObservationLines = true}), RinexJoinedLines(rinex, "\r\n"));
}

TEST(CompactRinexEncoder, Rinex2ClockOffsetAndContinuationLinesComeBack) {
    std::vector<std::string> rinex = {
        RinexLabelledLine("     2.11           OBSERVATION DATA    M (MIXED)", "RINEX VERSION / TYPE"),
        RinexLabelledLine("     1    C1", "# / TYPES OF OBSERV"),
        RinexLabelledLine("", "END OF HEADER"),
        " 26 12 15  0  0  0.0000000  0 14G01G02G03G04G05G06G07G08G09G10G11G12 -.123456789",
        "                                R01R02",
    };
    for (int i = 0; i < 14; ++i) rinex.push_back(RinexObsField("2000000" + std::to_string(10 + i) + ".000"));
    const std::string compact = Compressed(RinexJoinedLines(rinex));
    EXPECT_NE(compact.find("&26 12 15  0  0  0.0000000  0 14G01G02G03G04G05G06G07G08G09G10G11G12R01R02\n"
                           "3&-123456789\n"),
              std::string::npos)
        << compact;
    EXPECT_EQ(RestoredCompactRinex(compact), RinexJoinedLines(rinex));
}

// Records of many lines (two satellite list lines, two lines a satellite) cut anywhere by the
// pieces the bytes arrive in: each line is read where it arrived or from what was kept of it.
TEST(CompactRinexEncoder, RecordsOfManyLinesComeBackWhereverTheirBytesAreCut) {
    std::vector<std::string> rinex = {
        RinexLabelledLine("     2.11           OBSERVATION DATA    M (MIXED)", "RINEX VERSION / TYPE"),
        RinexLabelledLine("     7    C1    L1    D1    S1    C2    L2    S2", "# / TYPES OF OBSERV"),
        RinexLabelledLine("", "END OF HEADER"),
    };
    for (int epoch = 0; epoch < 3; ++epoch) {
        rinex.push_back(" 26 12 15  0  0  " + std::to_string(epoch) +
                        ".0000000  0 14G01G02G03G04G05G06G07G08G09G10G11G12");
        rinex.push_back("                                R01R02");
        for (int sat = 0; sat < 14; ++sat) {
            std::string first;
            for (int type = 0; type < 5; ++type)
                first += RinexObsField(std::to_string(20000000 + 1000 * sat + 7 * epoch * epoch + type) + ".125",
                                       type == 1 ? char('0' + epoch) : ' ', '7');
            rinex.push_back(first);
            rinex.push_back(RinexObsField(std::to_string(21000000 + sat * epoch) + ".500") +
                            RinexObsField(std::to_string(40 + epoch) + ".250"));
        }
    }
    const std::string file = RinexJoinedLines(rinex);
    const std::string whole = Compressed(file);
    for (size_t piece : {1u, 3u, 17u, 80u, 1000u}) {
        CompactRinexEncoder encoder("RINEX Version 3.9.1", "15-Dec-26 23:35");
        std::string out;
        for (size_t at = 0; at < file.size(); at += piece) ASSERT_TRUE(encoder.Put(file.substr(at, piece), out));
        ASSERT_TRUE(encoder.Finish(out));
        EXPECT_EQ(out, whole) << "pieces of " << piece;
    }
    EXPECT_EQ(RestoredCompactRinex(whole), file);
}

// Version 1.0 restores a blank value with blank flags, and takes as many lines after an event line
// as its count says.
TEST(CompactRinexEncoder, Rinex2RefusesWhatVersion1CannotCarry) {
    const std::vector<std::string> header = {
        RinexLabelledLine("     2.11           OBSERVATION DATA    G (GPS)", "RINEX VERSION / TYPE"),
        RinexLabelledLine("     6    C1    L1    L2    P2    P1    D1", "# / TYPES OF OBSERV"),
        RinexLabelledLine("", "END OF HEADER"),
    };
    const std::string values = RinexObsField("20000000.123") + RinexObsField("105000000.456", ' ', '7') +
                               RinexObsField("1.000") + RinexObsField("2.000") + RinexObsField("3.000");
    struct Case {
        const char* what;
        std::vector<std::string> records;
    };
    const std::vector<Case> cases = {
        {"flags of a blank value",
         {" 26 12 15  0  0  0.0000000  0  1G01", values, RinexObsField("", ' ', '5')}},
        {"cycle-slip records of two lines a satellite",
         {" 26 12 15  0  0  0.0000000  6  1G01", values, RinexObsField("4.000")}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rinex = header;
        rinex.insert(rinex.end(), c.records.begin(), c.records.end());
        bool ok = true;
        Compressed(RinexJoinedLines(rinex, "\r\n"), &ok);
        EXPECT_FALSE(ok) << c.what;
        rinex.back() = RinexObsField("4.000");
        if (c.records[0][28] == '0') {
            Compressed(RinexJoinedLines(rinex, "\r\n"), &ok);
            EXPECT_TRUE(ok) << c.what << ", the value there";
        }
    }
}

// The same text epoch after epoch, gone blank, back, changed and back again: every field's
// difference is taken from its value, however often it repeats.
TEST(CompactRinexEncoder, RepeatedBlankedAndChangedValuesKeepTheirDifferences) {
    const std::vector<std::string> strengths = {"45.000", "45.000", "45.000", "",      "45.000",
                                                "45.500", "45.500", "45.000", "-.500", "-.500"};
    std::vector<std::string> rinex = {
        RinexLabelledLine("     3.05           OBSERVATION DATA    M", "RINEX VERSION / TYPE"),
        RinexLabelledLine("G    3 C1C L1C S1C", "SYS / # / OBS TYPES"),
        RinexLabelledLine("", "END OF HEADER"),
    };
    for (size_t i = 0; i < strengths.size(); ++i) {
        rinex.push_back(Epoch3(std::to_string(i) + ".0000000", 0, 1));
        rinex.push_back("G01" + RinexObsField("20000000.000") + RinexObsField("100.000", ' ', '7') +
                        RinexObsField(strengths[i]));
    }
    const std::string file = RinexJoinedLines(rinex);
    const std::string compact = Compressed(file);
    std::vector<std::string> lines;
    for (size_t at = 0; at < compact.size();) {
        const size_t end = compact.find('\n', at);
        lines.push_back(compact.substr(at, end - at));
        at = end + 1;
    }
    const std::vector<std::string> expected = {"3&20000000000 3&100000 3&45000 &&&7&&",
                                               "0 0 0",
                                               "0 0 0",
                                               "0 0",
                                               "0 0 3&45000",
                                               "0 0 500",
                                               "0 0 -500",
                                               "0 0 0",
                                               "0 0 -44500",
                                               "0 0 90500"};
    // The header's five lines, then an epoch line, a clock line and a satellite line each epoch.
    ASSERT_EQ(lines.size(), 5 + 3 * expected.size()) << compact;
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[5 + 3 * i + 2], expected[i]) << "epoch " << i;
    EXPECT_EQ(RestoredCompactRinex(compact), file);
}

TEST(CompactRinexEncoder, StreamsEachRecordAsSoonAsItIsComplete) {
    const std::vector<std::string> rinex = Rinex3Lines();
    CompactRinexEncoder encoder("p", "d");
    std::string out;
    std::string header;
    for (int i = 0; i < 4; ++i) header += rinex[i] + "\n";
    ASSERT_TRUE(encoder.Put(header, out));
    EXPECT_NE(out.find("END OF HEADER"), std::string::npos);
    const size_t afterHeader = out.size();
    ASSERT_TRUE(encoder.Put(rinex[4] + "\n" + rinex[5] + "\n", out));
    EXPECT_EQ(out.size(), afterHeader) << "an epoch waits for its last satellite";
    ASSERT_TRUE(encoder.Put(rinex[6] + "\n", out));
    EXPECT_NE(out.find("3&21000000000  3&40000"), std::string::npos);
}

TEST(CompactRinexEncoder, RestoresTheFileWhicheverWayItsBytesArriveInPieces) {
    const std::string rinex = RinexJoinedLines(Rinex3Lines(), "\r\n");
    const std::string whole = Compressed(rinex);
    for (size_t piece : {1u, 2u, 7u, 80u, 4096u}) {
        CompactRinexEncoder encoder("RINEX Version 3.9.1", "15-Dec-26 23:35");
        std::string out;
        for (size_t at = 0; at < rinex.size(); at += piece)
            ASSERT_TRUE(encoder.Put(rinex.substr(at, piece), out));
        ASSERT_TRUE(encoder.Finish(out));
        EXPECT_EQ(out, whole) << "pieces of " << piece;
    }
    EXPECT_EQ(RestoredCompactRinex(whole), rinex);
}

// Observation lines cut after their last character that is not a blank (a value, or a flag) say
// the same as lines padded to their last field: the same compact text.
TEST(CompactRinexEncoder, LinesEndingInsideTheirFieldsCompressAsPaddedOnes) {
    const std::vector<std::string> padded = Rinex3Lines();
    std::vector<std::string> cut = padded;
    size_t shortened = 0;
    for (size_t i = 4; i < cut.size(); ++i) {
        if (cut[i][0] == '>') continue;
        const size_t end = cut[i].find_last_not_of(' ') + 1;
        shortened += end < cut[i].size() ? 1 : 0;
        cut[i].resize(end);
    }
    ASSERT_GT(shortened, 3u) << "the fixture's lines end in blanks";
    EXPECT_EQ(Compressed(RinexJoinedLines(cut)), Compressed(RinexJoinedLines(padded)));
}

TEST(CompactRinexEncoder, KeepsAMissingLastLineEnd) {
    std::string rinex = RinexJoinedLines(Rinex3Lines(), "\r\n");
    rinex.resize(rinex.size() - 2);
    EXPECT_EQ(RestoredCompactRinex(Compressed(rinex)), rinex);
}

// A value under 1 comes back without the zero before the point, as the reference restorer writes
// it; either form is read.
TEST(CompactRinexEncoder, ValuesUnderOneComeBackWithoutALeadingZero) {
    std::vector<std::string> rinex = Rinex3Lines();
    rinex.resize(6);
    rinex[4] = Epoch3("0.0000000", 0, 1, "-0.000000012345");
    rinex[5] = "G01" + RinexObsField("0.000") + RinexObsField("-0.125", ' ', '7') + RinexObsField(".500");
    std::vector<std::string> expected = rinex;
    expected[4] = Epoch3("0.0000000", 0, 1, "-.000000012345");
    expected[5] = "G01" + RinexObsField(".000") + RinexObsField("-.125", ' ', '7') + RinexObsField(".500");
    EXPECT_EQ(RestoredCompactRinex(Compressed(RinexJoinedLines(rinex))), RinexJoinedLines(expected));
}

TEST(CompactRinexEncoder, RefusesWhatItCouldNotRestore) {
    struct Case {
        const char* what;
        size_t line;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"a value with four decimals", 5,
         "G01" + RinexObsField("20000000.1234") + RinexObsField("1.000") + RinexObsField("45.250")},
        {"a value not right-aligned", 5, "G01 20000000.123    105000000.456 7        45.250  "},
        {"a leading zero", 5,
         "G01" + RinexObsField("020000000.123") + RinexObsField("1.000") + RinexObsField("45.250")},
        {"a field past the declared types", 5,
         "G01" + RinexObsField("1.000") + RinexObsField("1.000") + RinexObsField("1.000") +
             RinexObsField("1.000")},
        {"an epoch line without '>'", 4, " " + Epoch3("0.0000000", 0, 2).substr(1)},
        {"an unknown epoch flag", 4, Epoch3("0.0000000", 7, 2)},
        {"a clock offset with eleven decimals", 4, Epoch3("0.0000000", 0, 2, "0.00012345678")},
        // The sign of a negative zero could not come back.
        {"a negative zero", 5,
         "G01" + RinexObsField("-0.000") + RinexObsField("1.000") + RinexObsField("45.250")},
        {"a negative zero without its leading zero", 5,
         "G01" + RinexObsField("-.000") + RinexObsField("1.000") + RinexObsField("45.250")},
        {"a negative zero clock offset", 4, Epoch3("0.0000000", 0, 2, "-.000000000000")},
        {"a system without types", 6,
         "E05" + RinexObsField("21000000.000") + RinexObsField("") + RinexObsField("40.000")},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rinex = Rinex3Lines();
        rinex[c.line] = c.text;
        bool ok = true;
        Compressed(RinexJoinedLines(rinex), &ok);
        EXPECT_FALSE(ok) << c.what;
    }
    bool ok = true;
    Compressed("     2.11           NAVIGATION DATA                         RINEX VERSION / TYPE\n", &ok);
    EXPECT_FALSE(ok) << "a navigation file";
    Compressed(RinexJoinedLines(Rinex3Lines(), "\r\n") + Rinex3Lines()[4] + "\n", &ok);
    EXPECT_FALSE(ok) << "mixed line ends";
}

TEST(CompactRinexEncoder, RefusesAFileThatEndsInsideAnEpoch) {
    std::vector<std::string> rinex = Rinex3Lines();
    rinex.resize(6);  // the first epoch announces two satellites
    bool ok = true;
    Compressed(RinexJoinedLines(rinex), &ok);
    EXPECT_FALSE(ok);
}

}  // namespace
