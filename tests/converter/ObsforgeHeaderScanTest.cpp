// The header scan gives the header each measurement message's satellites and signals only when
// they differ from the last it gave: the header must come out as if every message were given.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "tests/converter/ObsforgeEngineTestLog.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

// The header lines of the observation file the conversion wrote into dir, without the creation
// date, which differs from run to run.
std::vector<std::string> ObsHeader(const TempDirectory& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string text = ReadFileBytes(entry.path());
        if (text.find("OBSERVATION DATA") == std::string::npos) continue;
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            at = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find("END OF HEADER") != std::string::npos) return lines;
            if (line.find("PGM / RUN BY / DATE") == std::string::npos) lines.push_back(line);
        }
    }
    ADD_FAILURE() << "no observation file in " << dir.Path();
    return {};
}

std::string LineWith(const std::vector<std::string>& lines, const std::string& label) {
    for (const std::string& line : lines)
        if (line.find(label) != std::string::npos) return line;
    return std::string();
}

int Convert(const TempDirectory& dir, const std::string& log, bool rinex305, double start = 0.0) {
    RinexJobParams params = MakeObsforgeJob(dir, log, "scan.log");
    params.style.rinex305 = rinex305;
    params.startSet = start != 0.0;
    params.start = start;
    RecordingRinexReporter reporter;
    RinexControl control;
    return ConvertLogToRinex(params, reporter, control);
}

// Two epochs of GPS and the GLONASS slot on G1 and G2, alike but for their time.
std::string GlonassEpochs(int first) {
    std::string log;
    for (int i = first; i < first + 2; ++i) {
        log += PackedMeasFrame(
            kTestWeek, EpochMs(i), kForm2,
            {Satellite(kGpsByte, {SignalWord(kForm2, 0, 0)}, 210000),
             Satellite(kGlonassByte, {SignalWord(kForm2, 0, 0), SignalWord(kForm2, 1, 0)}, 220000)});
    }
    return log;
}

// Two epochs of GPS alone.
std::string GpsEpochs(int first) {
    std::string log;
    for (int i = first; i < first + 2; ++i) {
        log += PackedMeasFrame(kTestWeek, EpochMs(i), kForm2,
                               {Satellite(kGpsByte, {SignalWord(kForm2, 0, 0)}, 210000)});
    }
    return log;
}

}  // namespace

// Epochs come back to a shape given to the header before, with the GLONASS almanac in between:
// the slot's channel is still the one the almanac moved it to.
TEST(ObsforgeHeaderScan, AShapeMetAgainAfterAnAlmanacGivesTheSlotItsChannel) {
    const int movedTo = 3;
    const std::string epochs[] = {GlonassEpochs(0), GpsEpochs(2), GlonassEpochs(4)};
    const std::string log = GpsAlmanacFrame(kTestWeek, 15) + epochs[0] + epochs[1] +
                            GlonassAlmanacFrame(kGlonassSlot, movedTo) + epochs[2];
    const TempDirectory moved;
    ASSERT_EQ(Convert(moved, log, true), RINEX_RESULT_FILE_DONE);
    const std::string movedLine = LineWith(ObsHeader(moved), "GLONASS SLOT / FRQ #");
    EXPECT_NE(movedLine.find("R05  3"), std::string::npos) << movedLine;
}

// The GLONASS almanac comes between epochs alike: the channel the header lists for the slot is
// the one it moved the slot to, as the epochs after it are read with.
TEST(ObsforgeHeaderScan, AnAlmanacBetweenAlikeEpochsGivesTheSlotItsChannel) {
    const int movedTo = 3;
    const std::string log = GpsAlmanacFrame(kTestWeek, 15) + GlonassEpochs(0) +
                            GlonassAlmanacFrame(kGlonassSlot, movedTo) + GlonassEpochs(2);
    const TempDirectory moved;
    ASSERT_EQ(Convert(moved, log, true), RINEX_RESULT_FILE_DONE);
    const std::string movedLine = LineWith(ObsHeader(moved), "GLONASS SLOT / FRQ #");
    ASSERT_NE(movedLine, "");

    // The same epochs after the almanac only: the slot's line is the same.
    const TempDirectory after;
    const std::string afterLog = GpsAlmanacFrame(kTestWeek, 15) + GlonassAlmanacFrame(kGlonassSlot, movedTo) +
                                 GlonassEpochs(0) + GlonassEpochs(2);
    ASSERT_EQ(Convert(after, afterLog, true), RINEX_RESULT_FILE_DONE);
    EXPECT_EQ(movedLine, LineWith(ObsHeader(after), "GLONASS SLOT / FRQ #"));
    EXPECT_NE(movedLine.find("R05  3"), std::string::npos) << movedLine;
}

// Epochs before the start time are read but not given to the header: the first epoch taken is
// given its satellites and signals even when one left out before was alike.
TEST(ObsforgeHeaderScan, EpochsBeforeTheStartLeaveTheHeaderAsTheEpochsTakenGiveIt) {
    // Eight epochs all alike, and eight of six systems in two forms by turns.
    const std::string alike = GlonassEpochs(0) + GlonassEpochs(2) + GlonassEpochs(4) + GlonassEpochs(6);
    // The start at the fifth epoch (a second apart from the test day's midnight), as week.seconds.
    const double start = kTestWeek + (EpochMs(4) / 1000.0) * 1e-6;
    const std::string sixSystems = SixSystemEpochs(8);
    for (const auto& [what, epochs, rinex305] :
         {std::tuple{"alike", alike, false}, std::tuple{"alike", alike, true},
          std::tuple{"six systems", sixSystems, false}, std::tuple{"six systems", sixSystems, true}}) {
        SCOPED_TRACE(std::string(what) + (rinex305 ? ", RINEX 3.05" : ", RINEX 2.10"));
        const std::string log = GpsAlmanacFrame(kTestWeek, 15) + epochs;
        const TempDirectory all, late;
        ASSERT_EQ(Convert(all, log, rinex305), RINEX_RESULT_FILE_DONE);
        ASSERT_EQ(Convert(late, log, rinex305, start), RINEX_RESULT_FILE_DONE);
        std::vector<std::string> allLines = ObsHeader(all);
        std::vector<std::string> lateLines = ObsHeader(late);
        ASSERT_FALSE(allLines.empty());
        // Only the time of the first observation differs.
        const std::string allFirst = LineWith(allLines, "TIME OF FIRST OBS");
        const std::string lateFirst = LineWith(lateLines, "TIME OF FIRST OBS");
        EXPECT_NE(allFirst, lateFirst);
        std::erase(allLines, allFirst);
        std::erase(lateLines, lateFirst);
        EXPECT_EQ(allLines, lateLines);
    }
}
