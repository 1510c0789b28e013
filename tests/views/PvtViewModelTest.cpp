/*
 * Drives PvtViewModel with decoded PVT1B frames and with receiver reply lines, then checks the
 * texts it keeps for each pane and, through PvtPaneRows, the rows made from them. Frames are built
 * with form 2 for the compact payload and form 0 for the full one. The model keeps state across
 * calls. The correction kind from the last compact frame decides which timeout replies are taken
 * and how the age rows are labelled. An invalid frame blanks the values but leaves that kind in
 * place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "message/CZephPVT1B.h"
#include "message/NavStatusText.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"
#include "views/PvtPaneRows.h"
#include "views/PvtViewModel.h"

namespace {

// 3600 arc-seconds per degree times 2048 steps each, so 46.5 degrees is 342835200 units, and even
// 180 degrees (1327104000) fits in an int32.
constexpr double kUnitsPerDegree = 3600.0 * 2048.0;

// Wraps the payload in a frame with the given form and time quality, then decodes it. A decode
// failure is recorded by EXPECT_TRUE, but the object is still returned, so the test goes on and
// shows what else differs.
CZephPVT1B Decoded(const std::string& payload, uint8_t form, uint8_t timeQuality = 0) {
    const std::string frame = BuildFrame("[PVT1B]", FrameHeader{2200, 345600000, form, timeQuality}, payload);
    CZephPVT1B pvt;
    EXPECT_TRUE(pvt.Decode(frame.data(), int(frame.size())));
    return pvt;
}

// A compact fix with status bits 0, 2 and 3, Doppler used, rapid recovery inactive.
PvtCompactValues CompactFix() {
    PvtCompactValues v;
    v.navSts = 0x0D;
    v.latitude = int32_t(std::lround(46.5 * kUnitsPerDegree));
    v.longitude = int32_t(std::lround(-7.25 * kUnitsPerDegree));
    v.htMm = 560250;
    // 50 * 1024 is 50 m in 1/1024 m steps, so the altitude shown is 560.25 - 50 = 510.25 m.
    v.geoidSeparation = 50 * 1024;
    // Deviations use the same 1/1024 m steps: 512 shows as 0.500 north, 256 as 0.250 east and 1024
    // as 1.000 up.
    v.latDev = 512;
    v.lonDev = 256;
    v.htDev = 1024;
    v.nDop = 9;
    v.eDop = 8;
    v.uDop = 14;
    // 1024 is 1 m/s east with no north part, so the ground speed is 1 m/s and the track is 90
    // degrees.
    v.eVel = 1024;
    v.packedNavMode = 0x43;
    // The age counts tenths of a second, so 35 shows as 3.5.
    v.corrAge = 35;
    v.fom = 12;
    v.maskFlags = 0x03;
    v.navSts2 = 0x01;
    return v;
}

TEST(PvtViewModelTest, CompactFrameFillsEveryPane) {
    PvtViewModel model;
    // The 7 is the frame header's time quality, shown below as the time figure of merit padded to
    // three characters.
    model.ApplyFrame(Decoded(PvtCompactPayload(CompactFix()), 2, 7));
    const PvtPaneTexts& t = model.Texts();
    EXPECT_EQ(t.navigationStatus.summary, "Nav valid/Doppler used/Rapid Recovery Inactive");
    EXPECT_EQ(t.navigationStatus.navigationMode, FormatNavSolutionText(0x43) + ": 3D: Dual freq");
    EXPECT_EQ(t.navigationStatus.constellation, "GPS/GLONASS");
    EXPECT_EQ(t.navigationStatus.correctionAge, "3.5");
    EXPECT_EQ(t.navigationStatus.correctionKind, "RTK ");
    EXPECT_EQ(model.GetCorrectionKind(), PvtCorrectionKind::kRtk);
    // 46.5 degrees splits into 46 degrees 30 minutes. The degree field is right-aligned in three
    // characters after the hemisphere letter.
    EXPECT_EQ(t.position.latitude, "N  46\xC2\xB0 30' 0.0000\"");
    // The negative longitude picks W, and its size is split into 7 degrees 15 minutes.
    EXPECT_EQ(t.position.longitude, "W   7\xC2\xB0 15' 0.0000\"");
    EXPECT_EQ(t.position.height, "560.2500");
    EXPECT_EQ(t.position.altitude, "510.2500");
    EXPECT_EQ(t.velocity.east, "1.0000");
    EXPECT_EQ(t.velocity.groundSpeed, "1.0000");
    EXPECT_EQ(t.velocity.groundTrack, "90.0000");
    EXPECT_EQ(t.errorEstimate.positionFom, "12");
    EXPECT_EQ(t.errorEstimate.timeFom, "  7");
    EXPECT_EQ(t.errorEstimate.northDeviation, "0.500");
    EXPECT_EQ(t.errorEstimate.eastDeviation, "0.250");
    EXPECT_EQ(t.errorEstimate.upDeviation, "1.000");
    EXPECT_EQ(t.errorEstimate.hdop, "1.2");
    // Bit 1 clear: no solid-earth correction.
    EXPECT_EQ(t.solidEarth.north, "Not Applied");
    EXPECT_EQ(t.solidEarth.applied, "Not Applied");
}

TEST(PvtViewModelTest, SolidEarthCorrectionsShowInWholeMillimetres) {
    PvtCompactValues v = CompactFix();
    // Setting bit 1 turns the solid-earth corrections on. Each value then shows as whole
    // millimetres right-aligned in three characters, signs included.
    v.navSts |= 0x02;
    v.nSetCorr = 41;
    v.eSetCorr = -7;
    v.uSetCorr = 123;
    PvtViewModel model;
    model.ApplyFrame(Decoded(PvtCompactPayload(v), 2));
    EXPECT_EQ(model.Texts().solidEarth.north, " 41 mm");
    EXPECT_EQ(model.Texts().solidEarth.east, " -7 mm");
    EXPECT_EQ(model.Texts().solidEarth.up, "123 mm");
    EXPECT_EQ(model.Texts().solidEarth.applied, "Applied");
}

TEST(PvtViewModelTest, FullFrameHasNoAdvancedStatusAndNoCorrectionKind) {
    PvtViewModel model;
    model.ApplyFrame(Decoded(PvtCompactPayload(CompactFix()), 2));
    ASSERT_EQ(model.GetCorrectionKind(), PvtCorrectionKind::kRtk);
    const PvtFullValues full = SamplePvtFullValues();
    // The full frame replaces what the compact one left. The summary falls back to the fixed text,
    // the mode comes from FormatNavModeText, the correction kind drops to kNone, and the
    // constellation is emptied.
    model.ApplyFrame(Decoded(PvtFullPayload(full), 0));
    const PvtPaneTexts& t = model.Texts();
    EXPECT_EQ(t.navigationStatus.summary, "No Advanced Summary Status Available (refer to the ICD)");
    EXPECT_EQ(t.navigationStatus.navigationMode, FormatNavModeText(full.navMode, full.dgpsCorrSource));
    EXPECT_EQ(t.navigationStatus.correctionKind, "n/a ");
    EXPECT_EQ(model.GetCorrectionKind(), PvtCorrectionKind::kNone);
    EXPECT_EQ(t.navigationStatus.constellation, "");
    EXPECT_EQ(t.position.longitude.substr(0, 1), "W");
    EXPECT_EQ(t.position.height, "45.2500");
    EXPECT_EQ(t.position.altitude, "92.7500");
}

TEST(PvtViewModelTest, InvalidFrameClearsTheValuesButKeepsTheRatesSuffixesAndKind) {
    PvtViewModel model;
    model.ApplyFrame(Decoded(PvtCompactPayload(CompactFix()), 2));
    ASSERT_TRUE(model.ApplyProcessRate("[PROCESSRATE]5,10\r\n"));
    PvtCompactValues invalid = CompactFix();
    // Clearing bit 0 of 0x0D marks the fix invalid.
    invalid.navSts = 0x0C;
    // After this frame, the status fields read a single space and the other values read empty. The
    // RTK kind from the first frame is still reported.
    model.ApplyFrame(Decoded(PvtCompactPayload(invalid), 2));
    const PvtPaneTexts& t = model.Texts();
    EXPECT_EQ(t.navigationStatus.summary, "Nav invalid");
    EXPECT_EQ(t.navigationStatus.navigationMode, " ");
    EXPECT_EQ(t.navigationStatus.correctionAge, " ");
    EXPECT_EQ(t.navigationStatus.correctionKind, " ");
    EXPECT_EQ(t.navigationStatus.constellation, "");
    EXPECT_EQ(t.position.latitude, "");
    EXPECT_EQ(t.position.datum, "");
    EXPECT_EQ(t.position.navigationRate, "");
    EXPECT_EQ(t.velocity.groundTrack, "");
    EXPECT_EQ(t.errorEstimate.pdop, "");
    EXPECT_EQ(model.GetCorrectionKind(), PvtCorrectionKind::kRtk);
    // The suffix stays with an empty value, but for the "PVT" pane, which shows nothing then.
    EXPECT_EQ(PvtPaneRows::Position(t.position)[2].suffix, "");
    EXPECT_EQ(PvtPaneRows::Velocity(t.velocity)[0].suffix, " m/s");
}

TEST(PvtViewModelTest, AnglesThatCannotBeSplitShowThePlaceholderAndZeroIsSouthWest) {
    // Zero is not positive, so it takes the second letter: S for latitude, W for longitude.
    // Minutes are padded to two digits.
    EXPECT_EQ(PvtViewModel::AngleText(0.0, 'N', 'S'), "S   0\xC2\xB0 00' 0.0000\"");
    EXPECT_EQ(PvtViewModel::AngleText(0.0, 'E', 'W').substr(0, 1), "W");
    // Seconds that round to 60.0000 carry on.
    EXPECT_EQ(PvtViewModel::AngleText(46 + 56 / 60.0 + 59.99997 / 3600, 'N', 'S'),
              "N  46\xC2\xB0 57' 0.0000\"");
    // The carry runs on through the minutes into the degrees. 59.99999 seconds rounds to 60, which
    // makes 60 minutes, so 179 degrees 59 minutes becomes 180 degrees 00 minutes.
    EXPECT_EQ(PvtViewModel::AngleText(-(179 + 59 / 60.0 + 59.99999 / 3600), 'E', 'W'),
              "W 180\xC2\xB0 00' 0.0000\"");
    // NaN, infinity, 400 and -360 each give the placeholder instead of a split angle.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 400.0,
                       -360.0}) {
        EXPECT_EQ(PvtViewModel::AngleText(bad, 'N', 'S'), PvtPaneTexts::kAnglePlaceholder) << bad;
    }
}

TEST(PvtViewModelTest, FullFrameWithNonFiniteValuesNeverBreaksTheTexts) {
    PvtFullValues v = SamplePvtFullValues();
    v.lat = std::numeric_limits<double>::quiet_NaN();
    v.lon = std::numeric_limits<double>::infinity();
    v.nVel = std::numeric_limits<float>::quiet_NaN();
    v.eVel = std::numeric_limits<float>::infinity();
    PvtViewModel model;
    // The full payload carries doubles and floats. NaN or infinity in position gives the
    // placeholder; in velocity, it still leaves a non-empty ground speed text.
    model.ApplyFrame(Decoded(PvtFullPayload(v), 0));
    EXPECT_EQ(model.Texts().position.latitude, PvtPaneTexts::kAnglePlaceholder);
    EXPECT_EQ(model.Texts().position.longitude, PvtPaneTexts::kAnglePlaceholder);
    EXPECT_FALSE(model.Texts().velocity.groundSpeed.empty());
}

TEST(PvtViewModelTest, ProcessRateNeedsTwoValuesAndKeepsTextAsItCame) {
    struct Case {
        std::string reply;
        bool taken;
        std::string navigation, measurement;
    };
    // A reply is taken only with two comma-separated values on its first line. A check suffix
    // after '*' is dropped, spaces around the values are trimmed, and the values are kept as raw
    // text, so markup characters pass through. A refused reply leaves both rates empty.
    const Case cases[] = {
        {"[PROCESSRATE]5,10\r\n", true, "5", "10"},
        {"[PROCESSRATE]5\r\n", false, "", ""},
        {"[PROCESSRATE]\r\n", false, "", ""},
        {"[PROCESSRATE]10,10*9518\r\n", true, "10", "10"},
        {"[PROCESSRATE]10*9518\r\n", false, "", ""},
        {"[PROCESSRATE]<b>,&\r\n", true, "<b>", "&"},
        {"[PROCESSRATE] 20 , 20 \r\n", true, "20", "20"},
        // Only the first line counts.
        {"[PROCESSRATE]5\r\n10\r\n", false, "", ""},
    };
    for (const Case& c : cases) {
        // A new model for each case, so a taken reply cannot show up in the next case's check.
        PvtViewModel model;
        EXPECT_EQ(model.ApplyProcessRate(c.reply), c.taken) << c.reply;
        EXPECT_EQ(model.Texts().position.navigationRate, c.navigation) << c.reply;
        EXPECT_EQ(model.Texts().position.measurementRate, c.measurement) << c.reply;
    }
}

TEST(PvtViewModelTest, AntennaReplyFillsOrMarksNotApplied) {
    PvtViewModel model;
    // ON with three numbers fills the three rows in millimetres, right-aligned in four characters.
    ASSERT_TRUE(model.ApplyAntennaHeight("[ANTENNAHEIGHT]ON,1520,85,120\r\n"));
    EXPECT_EQ(model.Texts().antenna.phaseCenterHeight, "1520 mm");
    EXPECT_EQ(model.Texts().antenna.slantRange, "  85 mm");
    EXPECT_EQ(model.Texts().antenna.radiusAntennaBody, " 120 mm");
    // Too few numbers are refused, and the texts from the earlier reply stay.
    EXPECT_FALSE(model.ApplyAntennaHeight("[ANTENNAHEIGHT]ON,1\r\n"));
    EXPECT_EQ(model.Texts().antenna.phaseCenterHeight, "1520 mm");
    // OFF is taken and marks the rows Not Applied.
    ASSERT_TRUE(model.ApplyAntennaHeight("[ANTENNAHEIGHT]OFF\r\n"));
    EXPECT_EQ(model.Texts().antenna.slantRange, "Not Applied");
}

TEST(PvtViewModelTest, EngineModeFromTheReply) {
    struct Case {
        const char* reply;
        const char* shown;
    };
    const Case cases[] = {
        {"[HELIORAYMODE] gnss \r\n", "GNSS Mode"},
        {"[HELIORAYMODE]GPS\r\n", "GPS Mode"},
        {"[HELIORAYMODE]both\r\n", "GPS and GNSS Modes Enabled; GNSS Takes Priority"},
        {"[HELIORAYMODE]OFF\r\n", "Not Defined"},
    };
    // The mode word is matched whatever its case and surrounding spaces. OFF and a default status,
    // with neither mode enabled, both show Not Defined.
    for (const Case& c : cases) {
        PvtViewModel model;
        model.ApplyEngineMode(c.reply);
        const auto rows = PvtPaneRows::NavigationStatus(model.Texts().navigationStatus);
        // Row 3 of the navigation-status pane holds the engine mode.
        EXPECT_EQ(rows[3].value, c.shown) << c.reply;
    }
    EXPECT_EQ(PvtPaneRows::NavigationStatus(PvtPaneTexts::NavigationStatus{})[3].value, "Not Defined");
}

TEST(PvtViewModelTest, AgeLimitIsTakenOnlyForTheCurrentCorrectionKind) {
    PvtViewModel model;
    // With no frame yet, the kind is none, so no timeout reply is taken and the limit stays n/a.
    EXPECT_FALSE(model.ApplyRtkTimeout("[RTKTIMEOUT]30\r\n"));
    EXPECT_EQ(model.Texts().navigationStatus.ageLimit, "n/a");

    PvtCompactValues helioray = CompactFix();
    // 0x12 is one of the bytes that give the Helioray kind.
    helioray.packedNavMode = 0x12;
    model.ApplyFrame(Decoded(PvtCompactPayload(helioray), 2));
    EXPECT_FALSE(model.ApplyRtkTimeout("[RTKTIMEOUT]30\r\n"));
    EXPECT_FALSE(model.ApplyCorrectionTimeout("[PRDGPSTIMEOUT]WAASEGNOS,300\r\n"));
    EXPECT_EQ(model.Texts().navigationStatus.ageLimit, "n/a");
    // Under Helioray, only the correction-timeout line naming HRQJV is taken, and its value is
    // trimmed to 120.
    EXPECT_TRUE(model.ApplyCorrectionTimeout("[PRDGPSTIMEOUT]HRQJV, 120\r\n"));
    EXPECT_EQ(model.Texts().navigationStatus.ageLimit, "120");

    model.ApplyFrame(Decoded(PvtCompactPayload(CompactFix()), 2));  // RTK
    // Back under RTK, the RTK timeout is taken with its leading space trimmed, and it replaces the
    // 120.
    EXPECT_TRUE(model.ApplyRtkTimeout("[RTKTIMEOUT] 30\r\n"));
    EXPECT_EQ(model.Texts().navigationStatus.ageLimit, "30");
    const auto rows = PvtPaneRows::NavigationStatus(model.Texts().navigationStatus);
    // The kind's prefix "RTK " keeps its trailing space ahead of the label text, hence the double
    // space.
    EXPECT_EQ(rows[5].label, "RTK  Age Limit:");
    EXPECT_EQ(rows[4].label, "RTK  Correction Age:");
}

}  // namespace
