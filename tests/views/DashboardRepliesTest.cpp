// The dashboard's reading of battery lines, RTK mode replies, radio modes, correction formats,
// coverage maps and its capped alert list.
#include <gtest/gtest.h>

#include <string>

#include "views/CoverageMapImageName.h"
#include "views/DashboardAlertList.h"
#include "views/DashboardReplies.h"

namespace {

// One battery reply with the state expected for each battery.
struct BatteryCase {
    const char* reply;
    BatteryState battery1;
    BatteryState battery2;
};

// Comma fields are counted from 0 after the tag: field 5 gives battery 1 and field 8 battery 2. An
// empty or missing field gives NotInstalled, as in the first and last cases, and SWITCHED in field
// 8 gives Replace.
TEST(DashboardReplies, BatteryFieldsFiveAndEightGiveTheStates) {
    const BatteryCase cases[] = {
        {"[BATSTAT]EXT,0,12.3,7.9,25,LOW,0.0,0,\r\n", BatteryState::RunningDown, BatteryState::NotInstalled},
        {"[BATSTAT]BAT1,0,12.3,7.9,25,GOOD,7.1,20,SWITCHED\r\n", BatteryState::Good, BatteryState::Replace},
        // The first word of the order decides, blanks are removed before the search.
        {"[BATSTAT]EXT,0,12.3,7.9,25,LOWGOOD,0,0,GO OD\r\n", BatteryState::RunningDown, BatteryState::Good},
        {"[BATSTAT]EXT,0,12.3,7.9,25,NONE,0,0,NONE\r\n", BatteryState::NotInstalled,
         BatteryState::NotInstalled},
        {"[BATSTAT]EXT\r\n", BatteryState::NotInstalled, BatteryState::NotInstalled},
    };
    for (const BatteryCase& c : cases) {
        EXPECT_EQ(DashboardReplies::BatteryStateOf(ParseBatteryLine(c.reply), DashboardReplies::kBattery1),
                  c.battery1)
            << c.reply;
        EXPECT_EQ(DashboardReplies::BatteryStateOf(ParseBatteryLine(c.reply), DashboardReplies::kBattery2),
                  c.battery2)
            << c.reply;
    }
}

// A reply and what ReadRtkMode should make of it.
struct RtkCase {
    const char* reply;
    bool namesMode;
    bool isBase;
    const char* text;
};

// ROVER counts only as a whole field, and then the text is the next field: "ROVER,FIXED" gives
// "FIXED", while "ROVERX" names no mode. A field holding BASE names a base, and its text is that
// field with BASE removed and blanks trimmed. When no mode is named, the text is the first field
// as it stands.
TEST(DashboardReplies, RtkModeNamesABaseWhereverItsFieldHoldsBase) {
    const RtkCase cases[] = {
        {"[RTKMODE]ROVER,FIXED\r\n", true, false, "FIXED"},
        {"[RTKMODE]BASEFIXED\r\n", true, true, "FIXED"},
        {"[RTKMODE] BASE MOVING ,X\r\n", true, true, "MOVING"},
        {"[RTKMODE]BASE\r\n", true, true, ""},
        // A field that holds "BASE" anywhere names a base; the word goes, the mode stays readable.
        {"[RTKMODE]DUALBASE,1\r\n", true, true, "DUAL"},
        {"[RTKMODE]RTKBASEFIXED\r\n", true, true, "RTKFIXED"},
        {"[RTKMODE]FIXEDBASE\r\n", true, true, "FIXED"},
        {"[RTKMODE] fixed BASE\r\n", true, true, "fixed"},
        {"[RTKMODE]BAS\r\n", false, false, "BAS"},
        {"[RTKMODE]ROVERX,FLOAT\r\n", false, false, "ROVERX"},
        {"[RTKMODE]\r\n", false, false, ""},
    };
    for (const RtkCase& c : cases) {
        const DashboardReplies::RtkMode mode = DashboardReplies::ReadRtkMode(c.reply);
        EXPECT_EQ(mode.namesMode, c.namesMode) << c.reply;
        EXPECT_EQ(mode.isBase, c.isBase) << c.reply;
        EXPECT_EQ(mode.text, c.text) << c.reply;
    }
}

// Radio modes 2 and 3 both read Repeater, and 4 and 5 read GPS Reference; 0 and anything from 6 up
// read Unknown.
TEST(DashboardReplies, RadioModesAndCorrectionFormats) {
    const std::pair<int, const char*> modes[] = {{0, "Unknown"},  {1, "Linear/Corner"}, {2, "Repeater"},
                                                 {3, "Repeater"}, {4, "GPS Reference"}, {5, "GPS Reference"},
                                                 {6, "Unknown"},  {255, "Unknown"}};
    for (const auto& [mode, text] : modes)
        EXPECT_EQ(DashboardReplies::RadioModeText(uint8_t(mode)), text) << mode;
    // Unknown correction types such as 0x20 and 0x00 give a single blank, not an empty string.
    const std::pair<int, const char*> formats[] = {{0x10, "QZT5B"}, {0x40, "RTCM"},    {0x50, "QZT5E"},
                                                   {0x60, "CMR"},   {0x70, "RTCM3.0"}, {0x90, "QZT5C"},
                                                   {0xB0, "QZT5D"}, {0x20, " "},       {0x00, " "}};
    for (const auto& [type, text] : formats)
        EXPECT_EQ(DashboardReplies::CorrectionFormatText(uint8_t(type)), text) << type;
}

// The last id of a band, 559, still maps to the 525 map, and very large ids fall back to the NONE
// name.
TEST(CoverageMapImageName, SixtyIdBandsFrom320) {
    const std::pair<int, const char*> cases[] = {
        {0, "IDR_HELIORAYMAPNONE"},      {-5, "IDR_HELIORAYMAPNONE"}, {319, "IDR_HELIORAYMAPNONE"},
        {320, "IDR_HELIORAYMAP358"},     {379, "IDR_HELIORAYMAP358"}, {380, "IDR_HELIORAYMAP402"},
        {440, "IDR_HELIORAYMAP484"},     {559, "IDR_HELIORAYMAP525"}, {560, "IDR_HELIORAYMAP609"},
        {620, "IDR_HELIORAYMAP643"},     {679, "IDR_HELIORAYMAP643"}, {680, "IDR_HELIORAYMAPNONE"},
        {100000, "IDR_HELIORAYMAPNONE"},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(CoverageMapImageName(id), name) << id;
}

// The list holds at most 101 rows, with the newest at the front.
TEST(DashboardAlertList, NewestFirstAndTheOldestGoesFromThe102ndOn) {
    DashboardAlertList alerts;
    for (int i = 0; i < 101; ++i) alerts.Add("t", "alert " + std::to_string(i));
    ASSERT_EQ(alerts.Rows().size(), 101u);
    EXPECT_EQ(alerts.Rows().front().message, "alert 100");
    EXPECT_EQ(alerts.Rows().back().message, "alert 0");
    // The 102nd alert pushes out "alert 0" and the 103rd pushes out "alert 1", leaving "alert 2"
    // at the back.
    alerts.Add("t", "alert 101");
    alerts.Add("t", "alert 102");
    ASSERT_EQ(alerts.Rows().size(), 101u);
    EXPECT_EQ(alerts.Rows().front().message, "alert 102");
    EXPECT_EQ(alerts.Rows().back().message, "alert 2");
    alerts.Clear();
    EXPECT_TRUE(alerts.Rows().empty());
}

TEST(DashboardAlertList, AlertTextIsTheLineUpToItsEndAsPlainText) {
    const std::string line = std::string("[DBA]<b>low\x01 power&\r\n[OK]\r\n");
    // The text stops before the first \r\n, so the "[OK]" line is dropped. The control byte \x01
    // becomes '?', while markup characters stay as they are.
    EXPECT_EQ(DashboardAlertList::AlertText(line.data(), line.size()), "[DBA]<b>low? power&");
    // Only the bytes the packet holds are read.
    EXPECT_EQ(DashboardAlertList::AlertText(line.data(), 8), "[DBA]<b>");
}

}  // namespace
