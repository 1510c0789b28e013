#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "logtools/rinex/RinexVersionChoice.h"

namespace {

using V = RinexVersionChoice;

TEST(RinexVersionChoice, ReadsTheThreeVersionsAndNothingElse) {
    const struct {
        const char* text;
        std::optional<V> version;
    } cases[] = {{"2.10", V::k210}, {"2.11", V::k211}, {"3.05", V::k305}, {" 3.05\t", V::k305},
                 {"3.5", {}},       {"2.1", {}},       {"3.04", {}},      {"4", {}},
                 {"", {}},          {"3.05a", {}},     {"v3.05", {}}};
    for (const auto& c : cases) EXPECT_EQ(ParseRinexVersionChoice(c.text), c.version) << '"' << c.text << '"';
    for (const V version : {V::k210, V::k211, V::k305})
        EXPECT_EQ(ParseRinexVersionChoice(RinexVersionChoiceText(version)), version);
}

// A job asks for one version: 3.05 clears the 2.11 flag, and each version reads back as itself.
TEST(RinexVersionChoice, SetsTheJobsFlagsForOneVersion) {
    for (const V version : {V::k210, V::k211, V::k305}) {
        for (const bool rinex211Before : {false, true}) {
            RinexJobParams job;
            job.rinex211 = rinex211Before;
            job.style.rinex305 = !rinex211Before;
            ApplyRinexVersionChoice(version, job);
            EXPECT_EQ(job.rinex211, version == V::k211);
            EXPECT_EQ(job.style.rinex305, version == V::k305);
            EXPECT_EQ(JobRinexVersionChoice(job), version);
        }
    }
}

TEST(RinexVersionChoice, TheRinex211BoxAndTheVersionStayInStep) {
    const struct {
        bool ticked;
        V before;
        V after;
    } cases[] = {{true, V::k210, V::k211},  {true, V::k305, V::k211},  {true, V::k211, V::k211},
                 {false, V::k211, V::k210}, {false, V::k305, V::k305}, {false, V::k210, V::k210}};
    for (const auto& c : cases) {
        const V after = VersionAfterRinex211Box(c.ticked, c.before);
        EXPECT_EQ(after, c.after) << c.ticked << " " << RinexVersionChoiceText(c.before);
        EXPECT_EQ(after == V::k211, c.ticked);
    }
}

TEST(RinexVersionChoice, ARestoredTickedBoxWinsOverAStored305) {
    EXPECT_EQ(RestoredRinexVersionChoice("3.05", false), V::k305);
    EXPECT_EQ(RestoredRinexVersionChoice("3.05", true), V::k211);
    EXPECT_EQ(RestoredRinexVersionChoice("", true), V::k211);
    EXPECT_EQ(RestoredRinexVersionChoice("", false), V::k210);
    EXPECT_EQ(RestoredRinexVersionChoice("2.11", false), V::k210);
    EXPECT_EQ(RestoredRinexVersionChoice("junk", false), V::k210);
}

}  // namespace
