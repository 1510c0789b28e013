// Each question the engine asks its job's program, answered by both programs' policies.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logtools/rinex/obsforge/CObsforgeALM1B.h"
#include "message/CMultiSystemEPHEM1B.h"
#include "message/CMultiSystemMEAS1B.h"
#include "logtools/rinex/obsforge/ObsforgeRinexPolicy.h"
#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/TessaviewRinexPolicy.h"
#include "message/CZephPVT1B.h"
#include "message/GlonassChannelTable.h"
#include "tests/support/TempFile.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

const char* const kConstellationNames[] = {"GPS", "Galileo", "SBAS", "GLONASS", "BeiDou", "QZSS", "6", "7"};

// The constellation numbers 0..7 for which the question holds, by name.
std::string ConstellationsWhere(const std::function<bool(int)>& holds) {
    std::string names;
    for (int constellation = 0; constellation < int(std::size(kConstellationNames)); ++constellation) {
        if (!holds(constellation)) continue;
        names += (names.empty() ? "" : " ") + std::string(kConstellationNames[constellation]);
    }
    return names;
}

std::string Each(const std::vector<int>& values, const std::function<int(int)>& answer) {
    std::string text;
    for (const int value : values) text += (text.empty() ? "" : " ") + std::to_string(answer(value));
    return text;
}

std::string YesNo(bool answer) { return answer ? "yes" : "no"; }

// Whose class each decoder of the set is: "model" or "own"; the second position's frame or none.
std::string Decoders(const RinexMessageSet& set) {
    GlonassChannelTable channels;
    const auto whose = [](bool own) { return std::string(own ? "own" : "model"); };
    std::string text = whose(dynamic_cast<CMultiSystemMEAS1B*>(set.MakeMeasurements(channels).get()) != nullptr);
    text += " " + whose(dynamic_cast<CMultiSystemEPHEM1B*>(set.MakeEphemeris().get()) != nullptr);
    text += " " + whose(dynamic_cast<CObsforgeALM1B*>(set.MakeAlmanac(channels).get()) != nullptr);
    text += " " + std::string(set.MakePosition()->GetFrameName());
    const std::unique_ptr<CZephPVT1B> second = set.MakeSecondPosition();
    text += " " + std::string(second ? second->GetFrameName() : "none");
    return text;
}

// A measurement frame after more junk than the first look reads.
std::string FrameFound(const RinexProgramPolicy& program) {
    TempFile log(std::string(50000, 'x') + MeasFrame(2250, 1000, GpsL1({5})));
    FILE* file = log.OpenForReading();
    if (file == nullptr) return "no log";
    GlonassChannelTable channels;
    const RinexControl control;
    return YesNo(program.DetectFramedLog(file, channels, control));
}

struct Question {
    const char* question;
    std::function<std::string(const RinexProgramPolicy&)> ask;
    std::string tessaview;
    std::string obsforge;
};

const Question kQuestions[] = {
    {"engine version", [](const RinexProgramPolicy& p) { return std::string(p.EngineVersion()); }, "3.9.1",
     "3.9.3"},
    {"decoders: measurements, ephemeris, almanac, position, second position",
     [](const RinexProgramPolicy& p) { return Decoders(p.Messages()); }, "model model model [PVT1B] none",
     "own own own [PVT1B] [PVT2B]"},
    {"framed log found past the first look", FrameFound, "no", "yes"},
    {"frame naming",
     [](const RinexProgramPolicy& p) {
         return std::string(p.FrameNaming() == LogFrameNaming::kLastLetter ? "last letter" : "name lists");
     },
     "last letter", "name lists"},
    {"constellations measured",
     [](const RinexProgramPolicy& p) {
         return ConstellationsWhere([&p](int c) { return p.MeasuresConstellation(c); });
     },
     "GPS SBAS GLONASS", "GPS Galileo SBAS GLONASS BeiDou QZSS"},
    {"QZSS PRNs 193-197 filed as QZSS",
     [](const RinexProgramPolicy& p) { return YesNo(p.FilesQzssPrnsAsQzss()); }, "no", "yes"},
    {"frame weeks 100 165 500 1023 1024 2100",
     [](const RinexProgramPolicy& p) {
         return Each({100, 165, 500, 1023, 1024, 2100}, [&p](int w) { return p.FrameWeek(w); });
     },
     "100 165 500 1023 1024 2100", "2148 2213 1524 2047 1024 2100"},
    {"subframe weeks 165 167 168",
     [](const RinexProgramPolicy& p) {
         return Each({165, 167, 168}, [&p](int w) { return p.SubframeWeek(w); });
     },
     "165 167 168", "2213 2215 1192"},
    {"ephemerides taken",
     [](const RinexProgramPolicy& p) {
         return ConstellationsWhere([&p](int c) { return p.TakesEphemerisOf(c); });
     },
     "GPS GLONASS", "GPS Galileo GLONASS BeiDou QZSS"},
    {"unlisted satellites left out", [](const RinexProgramPolicy& p) { return YesNo(p.LeavesOutUnlisted()); },
     "no", "yes"},
    {"no header status", [](const RinexProgramPolicy& p) { return p.NoHeaderStatus("a.log"); },
     "No valid files can be generated.",
     "Could Not Parse Header in (a.log) - No valid files can be generated."},
    {"no observations status", [](const RinexProgramPolicy& p) { return p.NoObservationsStatus("a.log"); },
     "No valid files can be generated.",
     "NoObservations Found in (a.log) - No valid files can be generated."},
    {"no leap seconds status", [](const RinexProgramPolicy& p) { return p.NoLeapSecondsStatus(); }, "",
     "Leap Second Not Found - No valid files can be generated."},
    {"navigation file failure noticed",
     [](const RinexProgramPolicy& p) { return YesNo(p.NoticesNavFileFailure()); }, "yes", "no"},
    {"success result", [](const RinexProgramPolicy& p) { return std::to_string(p.SuccessResult()); },
     std::to_string(RINEX_RESULT_COMPLETED), std::to_string(RINEX_RESULT_FILE_DONE)},
};

TEST(RinexProgramPolicy, EachProgramAnswersEachQuestionAsItsConversionDoes) {
    const TessaviewRinexPolicy tessaview;
    const ObsforgeRinexPolicy obsforge;
    for (const Question& q : kQuestions) {
        SCOPED_TRACE(q.question);
        EXPECT_EQ(q.ask(tessaview), q.tessaview) << "Tessaview";
        EXPECT_EQ(q.ask(obsforge), q.obsforge) << "Obsforge";
    }
}

TEST(RinexProgramPolicy, AJobFollowsTessaviewUnlessGivenObsforge) {
    EXPECT_NE(dynamic_cast<const TessaviewRinexPolicy*>(RinexJobParams().program.get()), nullptr);
    EXPECT_NE(dynamic_cast<const ObsforgeRinexPolicy*>(ObsforgeRinexProgram().get()), nullptr);
    // Every Obsforge job shares the one policy.
    EXPECT_EQ(ObsforgeRinexProgram(), ObsforgeRinexProgram());
}

}  // namespace
