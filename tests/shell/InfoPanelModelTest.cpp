/*
 * Checks the info panel model, which turns navigation, corrections, RTK-mode and NTRIP texts into
 * four display sections: rover or base, navigation, satellites and time. Each setter reports
 * whether the sections need rebuilding, and the test reads the result back through Sections(),
 * flattened by Describe into one string. GuardSection runs a callable for one section. On the
 * first exception it marks that section failed, warns once through the ScriptedPrompter, and from
 * then on skips that section's work. Each TEST_F gets a fresh fixture, so no test sees another's
 * texts.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "shell/InfoPanelModel.h"
#include "tests/support/ScriptedPrompter.h"

namespace {

using Section = InfoPanelSection;

// The section as "title|image" and one "label[image]value" per row, blocks split by "/".
std::string Describe(const Section& section) {
    std::string text = section.title + "|" + section.image;
    for (const Section::Block& block : section.blocks) {
        text += " /";
        for (const Section::Row& row : block) {
            text += " " + row.label;
            // A row without an image prints no brackets, and an empty value leaves the label
            // followed directly by ";", as in "Corrections:;".
            if (!row.image.empty()) text += "[" + row.image + "]";
            text += row.value + ";";
        }
    }
    if (!section.errorText.empty()) text += " !" + section.errorText;
    return text;
}

// The sixteen navigation texts in the order SetNavigation reads them. Index 0 is the height, 1 and
// 2 are latitude and longitude, 4 to 6 are satellite counts, 7 to 9 are DOPs, 10 is the status, 11
// the summary, 12 the corrections age, 13 the GPS seconds and 14 the week. By the expected strings
// below, "ALTITUDE" (3) and "SPARE" (15) show in no section.
std::vector<std::string> NavigationTexts() {
    return {"512.25", "LATITUDE", "LONGITUDE", "ALTITUDE",        "9", "12",    "8",    "1.9",
            "1.1",    "1.6",      "RTK FIXED", "Nav Valid, dual", "3", "48600", "2140", "SPARE"};
}

class InfoPanelModelTest : public ::testing::Test {
  protected:
    ScriptedPrompter prompter;
    // The prompter is declared first, so it already exists when the model is built on it; it
    // records every warning the model raises.
    InfoPanelModel model{prompter};
};

// Before any texts arrive, the corrections row reads "none", the status image is the off one, the
// age bar spans 0 to 30 at position 0, and only the time section has a clock.
TEST_F(InfoPanelModelTest, StartsInTheRoverFormWithEmptyTexts) {
    const auto sections = model.Sections();
    EXPECT_EQ(Describe(sections[0]),
              "Rover Info|res://IDR_INFO_ROVERINFO / Corrections:; none; / LAT: ; LON: ; HT: ;");
    EXPECT_EQ(Describe(sections[1]),
              "Navigation|res://IDR_INFO_NAVIGATION / Status:[res://IDR_NAVIGATION_HELIORAY_OFF] ; "
              "Summary:[res://IDR_NAVIGATION_DUALFREQ]; / Corrections Age: ;");
    EXPECT_EQ(Describe(sections[2]),
              "Satellites|res://IDR_INFO_SATELLITES / Position: ; Velocity: ; Tracked: ; / PDOP: ; HDOP: ; "
              "VDOP: ;");
    EXPECT_EQ(Describe(sections[3]), "Time in UTC|res://IDR_INFO_TIME / GPS Time: ; GPS Week: ;");
    ASSERT_TRUE(sections[1].ageBar.has_value());
    EXPECT_EQ(sections[1].ageBar->position, 0);
    EXPECT_EQ(sections[1].ageBar->lowText, "0");
    EXPECT_EQ(sections[1].ageBar->highText, "30");
    EXPECT_EQ(sections[1].ageBar->unitText, "(in seconds)");
    EXPECT_TRUE(sections[3].hasClock);
    EXPECT_FALSE(sections[0].hasClock);
}

TEST_F(InfoPanelModelTest, NavigationTextsLandInTheirPlaces) {
    EXPECT_TRUE(model.SetNavigation(NavigationTexts()));
    const auto sections = model.Sections();
    EXPECT_EQ(Describe(sections[0]),
              "Rover Info|res://IDR_INFO_ROVERINFO / Corrections:; none; / LAT: LATITUDE; LON: LONGITUDE; "
              "HT: 512.25 m;");
    EXPECT_EQ(Describe(sections[1]),
              "Navigation|res://IDR_INFO_NAVIGATION / Status:[res://IDR_NAVIGATION_HELIORAY_ON]RTK FIXED ; "
              "Summary:[res://IDR_NAVIGATION_DUALFREQ]Nav Valid, dual; / Corrections Age: 3;");
    EXPECT_EQ(Describe(sections[2]),
              "Satellites|res://IDR_INFO_SATELLITES / Position: 9; Velocity: 8; Tracked: 12; / PDOP: 1.9; "
              "HDOP: 1.1; VDOP: 1.6;");
    EXPECT_EQ(Describe(sections[3]), "Time in UTC|res://IDR_INFO_TIME / GPS Time: 48600; GPS Week: 2140;");
    EXPECT_EQ(sections[1].ageBar->position, 14);  // 140 x 3 / 30
    // GPS time 48600 s is 13:30, and the clock shows it on a twelve-hour dial as hour 1, minute
    // 30.
    EXPECT_EQ(model.ClockReading().hour, 1);
    EXPECT_EQ(model.ClockReading().minute, 30);
}

// The status image is on only when the summary contains "nav valid" in any letter case with a
// single space. "Nav invalid" does not contain that phrase, and neither does a doubled space.
TEST_F(InfoPanelModelTest, TheSummarySelectsTheStatusImage) {
    struct Case {
        std::string summary;
        const char* image;
    };
    const Case cases[] = {
        {"Nav valid", InfoPanelModel::kNavigationOnImage},
        {"RTK NAV VALID", InfoPanelModel::kNavigationOnImage},
        {"nav VaLiD", InfoPanelModel::kNavigationOnImage},
        {"Nav invalid", InfoPanelModel::kNavigationOffImage},
        {"Nav  valid", InfoPanelModel::kNavigationOffImage},
        {"", InfoPanelModel::kNavigationOffImage},
    };
    for (const Case& c : cases) {
        std::vector<std::string> texts = NavigationTexts();
        // Index 11 is the summary text.
        texts[11] = c.summary;
        model.SetNavigation(texts);
        EXPECT_EQ(model.GetNavStatusImage(), c.image) << c.summary;
    }
}

// Texts past the end of a short list read as empty, yet the height still gets its " m" unit.
TEST_F(InfoPanelModelTest, MissingNavigationTextsAreEmpty) {
    model.SetNavigation({"10", "LAT"});
    const auto sections = model.Sections();
    EXPECT_EQ(Describe(sections[0]),
              "Rover Info|res://IDR_INFO_ROVERINFO / Corrections:; none; / LAT: LAT; LON: ; HT: 10 m;");
    EXPECT_EQ(Describe(sections[3]), "Time in UTC|res://IDR_INFO_TIME / GPS Time: ; GPS Week: ;");
}

// The base form swaps the title and image and shows the mode text in the corrections row. Back in
// the rover form, the corrections text set earlier returns.
TEST_F(InfoPanelModelTest, TheRtkModeSwitchesBetweenRoverAndBase) {
    EXPECT_TRUE(model.SetCorrections("RTCM3"));
    EXPECT_TRUE(model.SetRtkMode(true, "BASE"));
    EXPECT_FALSE(model.IsRover());
    EXPECT_EQ(Describe(model.Sections()[0]),
              "Base Info|res://IDR_INFO_BASEINFO / Corrections:; BASE; / LAT: ; LON: ; HT: ;");
    EXPECT_TRUE(model.SetRtkMode(false, "ROVER"));
    EXPECT_EQ(Describe(model.Sections()[0]),
              "Rover Info|res://IDR_INFO_ROVERINFO / Corrections:; RTCM3; / LAT: ; LON: ; HT: ;");
}

// SetAgeLimit reports no rebuild, yet the next Sections() already shows the new limit as the bar's
// high text.
TEST_F(InfoPanelModelTest, TheAgeLimitIsASixteenBitNumberAndNeedsNoRebuild) {
    model.SetNavigation(NavigationTexts());
    EXPECT_FALSE(model.SetAgeLimit("60"));
    EXPECT_EQ(model.GetAgeLimit(), 60);
    EXPECT_EQ(model.AgeBarPosition(), 7);  // 140 x 3 / 60
    EXPECT_EQ(model.Sections()[1].ageBar->highText, "60");
    model.SetAgeLimit("70000");
    // The limit keeps only 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(model.GetAgeLimit(), 4464);
    model.SetAgeLimit("zero");
    EXPECT_EQ(model.GetAgeLimit(), 0);
    // A limit of 0, from text that is not a number, puts the bar at 0 rather than dividing by
    // zero.
    EXPECT_EQ(model.AgeBarPosition(), 0);
}

// Of the three radio setters, only SetNetworkId asks for a rebuild, and still no section's text
// changes.
TEST_F(InfoPanelModelTest, RadioTextsAreKeptButShowNothing) {
    const auto before = model.Sections();
    EXPECT_FALSE(model.SetRadioMode("UHF"));
    EXPECT_FALSE(model.SetRadioChannel("3"));
    EXPECT_TRUE(model.SetNetworkId("17"));
    EXPECT_EQ(model.GetRadioMode(), "UHF");
    EXPECT_EQ(model.GetRadioChannel(), "3");
    EXPECT_EQ(model.GetNetworkId(), "17");
    const auto after = model.Sections();
    for (int i = 0; i < InfoPanelModel::kSectionCount; ++i)
        EXPECT_EQ(Describe(after[i]), Describe(before[i]));
}

TEST_F(InfoPanelModelTest, ASectionThatFailsShowsItsErrorAndWarnsOnce) {
    struct Case {
        InfoPanelModel::SectionId section;
        const char* errorText;
    };
    const Case cases[] = {
        {InfoPanelModel::kRoverBase, "E130: lost"},
        {InfoPanelModel::kNavigation, "E131: lost"},
        {InfoPanelModel::kSatellites, "E132: lost"},
        {InfoPanelModel::kTime, "E133: lost"},
    };
    for (const Case& c : cases) {
        // A fresh prompter and panel for each case, so each section's single warning is counted on
        // its own.
        ScriptedPrompter caseprompter;
        InfoPanelModel panel(caseprompter);
        EXPECT_FALSE(panel.GuardSection(c.section, [] { throw std::runtime_error("lost"); }));
        // Once the section has failed, a second failure raises no second warning.
        EXPECT_FALSE(panel.GuardSection(c.section, [] { throw std::runtime_error("again"); }));
        bool ran = false;
        // A failed section runs nothing further, so even a callable that would succeed is skipped
        // and reports false.
        EXPECT_FALSE(panel.GuardSection(c.section, [&] { ran = true; }));
        EXPECT_FALSE(ran);

        ASSERT_EQ(caseprompter.questions.size(), 1u);
        // The error code is E130 plus the section's index, followed by the exception's message.
        EXPECT_EQ(caseprompter.questions[0].text, c.errorText);
        EXPECT_EQ(caseprompter.questions[0].caption, "Run-Time Exception Detected");
        EXPECT_EQ(caseprompter.questions[0].icon, PromptIcon::Warning);

        const auto sections = panel.Sections();
        for (int i = 0; i < InfoPanelModel::kSectionCount; ++i) {
            if (i == c.section) {
                // The shown error text keeps a trailing space after the message, and the failed
                // section loses its rows, age bar and clock.
                EXPECT_EQ(sections[i].errorText, std::string(c.errorText) + " ");
                EXPECT_TRUE(sections[i].blocks.empty());
                EXPECT_FALSE(sections[i].ageBar.has_value());
                EXPECT_FALSE(sections[i].hasClock);
            } else {
                EXPECT_TRUE(sections[i].errorText.empty()) << i;
                EXPECT_FALSE(sections[i].blocks.empty()) << i;
            }
        }
    }
}

TEST_F(InfoPanelModelTest, TheSameNavigationTextsAgainAskForNoRebuild) {
    std::vector<std::string> texts = NavigationTexts();
    EXPECT_TRUE(model.SetNavigation(texts));
    // The same texts again report no rebuild. A changed GPS time (48660 s is 13:31) reports one
    // and moves the clock.
    EXPECT_FALSE(model.SetNavigation(texts));
    texts[13] = "48660";
    EXPECT_TRUE(model.SetNavigation(texts));
    EXPECT_EQ(model.ClockReading().minute, 31);
    EXPECT_FALSE(model.SetNavigation(texts));
}

// After the navigation section fails, SetNavigation is refused. It returns false, the status image
// stays off, the rover rows stay empty and the clock stays at zero.
TEST_F(InfoPanelModelTest, NavigationTextsAreIgnoredOnceTheNavigationSectionFailed) {
    model.GuardSection(InfoPanelModel::kNavigation, [] { throw std::runtime_error("bad"); });
    EXPECT_FALSE(model.SetNavigation(NavigationTexts()));
    EXPECT_EQ(model.GetNavStatusImage(), InfoPanelModel::kNavigationOffImage);
    EXPECT_EQ(Describe(model.Sections()[0]),
              "Rover Info|res://IDR_INFO_ROVERINFO / Corrections:; none; / LAT: ; LON: ; HT: ;");
    EXPECT_EQ(model.ClockReading().minute, 0);
}

TEST_F(InfoPanelModelTest, TheNtripLineStandsInForTheCorrectionsTextOnlyWhileTheClientRuns) {
    // Row 1 of the rover section's first block holds the corrections text under its "Corrections:"
    // row.
    const auto corrections = [&] { return model.Sections()[0].blocks[0][1].value; };
    model.SetNavigation(NavigationTexts());
    model.SetCorrections("RTCM3");
    const auto before = model.Sections();

    EXPECT_TRUE(model.SetNtripCorrections("NTRIP MOUNT: 1.2 s"));
    EXPECT_EQ(corrections(), "NTRIP MOUNT: 1.2 s");
    // The receiver's own age stays where it was.
    EXPECT_EQ(model.Sections()[1].blocks[1][0].value, "3");
    EXPECT_FALSE(model.SetNtripCorrections("NTRIP MOUNT: 1.2 s")) << "nothing changed";
    // The receiver's text arriving meanwhile is kept, not shown.
    model.SetCorrections("CMR");
    EXPECT_EQ(corrections(), "NTRIP MOUNT: 1.2 s");
    // The base form shows its mode, client or not.
    model.SetRtkMode(true, "BASE");
    EXPECT_EQ(corrections(), "BASE");
    model.SetRtkMode(false, "ROVER");

    // An empty NTRIP line ends the substitution, and the latest SetCorrections text ("CMR") shows
    // again.
    EXPECT_TRUE(model.SetNtripCorrections(""));
    EXPECT_EQ(corrections(), "CMR");
    model.SetCorrections("RTCM3");
    const auto after = model.Sections();
    // After the NTRIP line and the base form come and go, every section reads as it did before
    // them.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Describe(after[i]), Describe(before[i])) << i;
}

}  // namespace
