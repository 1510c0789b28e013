// What the dashboard makes of a position message: gauges, position summary and the information
// panel's navigation texts, for full, compact and invalid frames.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "message/CZephPVT1B.h"
#include "message/NavStatusText.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"
#include "views/DashboardNavigation.h"

namespace {

// Decodes a built frame. A frame that fails to decode fails the test through EXPECT_TRUE but still
// returns the message.
CZephPVT1B Decoded(const std::string& frame) {
    CZephPVT1B pvt;
    EXPECT_TRUE(pvt.Decode(frame.data(), int(frame.size())));
    return pvt;
}

// A full frame with fixed header fields; the first two reappear as navigation texts 14 and 13,
// with 345678900 showing as "345678".
CZephPVT1B Full(const PvtFullValues& v) {
    return Decoded(BuildFrame("[PVT1B]", FrameHeader{2250, 345678900, 0, 0}, PvtFullPayload(v)));
}

// Sample values with only the east and north velocity replaced.
PvtFullValues Moving(float east, float north) {
    PvtFullValues v = SamplePvtFullValues();
    v.eVel = east;
    v.nVel = north;
    return v;
}

// Heading is measured clockwise from north: east gives 90, west 270, south 180 and north-west 315.
// The first case, about 0.0103 toward south-south-east, gives 0, while 0.02 east still gives 90,
// so a very small speed yields heading 0.
TEST(DashboardNavigation, HeadingFromEastAndNorth) {
    const struct {
        double east, north, heading;
    } cases[] = {
        {0.005, -0.009, 0}, {-1, 0, 270}, {1, 0, 90}, {0, -2, 180}, {1, 1, 45}, {0.02, 0, 90}, {-1, 1, 315},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(DashboardNavigation::HeadingDegrees(c.east, c.north), c.heading, 1e-9)
            << c.east << "," << c.north;
}

// The speed needle value is 2.7 times the speed, so 10 gives 27. A speed of 120 is held at 100,
// which shows as "100.00" and puts the needle at 270.
TEST(DashboardNavigation, SpeedIsLimitedToFullNeedleTravel) {
    const DashboardNavigation fast(Full(Moving(0, 120)));
    ASSERT_TRUE(fast.GetGauges().valid);
    EXPECT_EQ(fast.GetGauges().speedText, "100.00");
    EXPECT_DOUBLE_EQ(fast.GetGauges().speedValue, 270.0);
    EXPECT_EQ(fast.GetGauges().headingText, "0.00");

    const DashboardNavigation west(Full(Moving(-10, 0)));
    EXPECT_EQ(west.GetGauges().speedText, "10.00");
    EXPECT_DOUBLE_EQ(west.GetGauges().speedValue, 27.0);
    EXPECT_DOUBLE_EQ(west.GetGauges().headingValue, 270.0);
    EXPECT_EQ(west.GetGauges().headingText, "270.00");
}

// A NaN or infinite velocity component marks the gauges invalid and leaves their texts empty.
TEST(DashboardNavigation, NonFiniteVelocityLeavesTheGaugesAlone) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const PvtFullValues& v : {Moving(nan, 1), Moving(1, inf)}) {
        const DashboardNavigation navigation(Full(v));
        EXPECT_FALSE(navigation.GetGauges().valid);
        EXPECT_TRUE(navigation.GetGauges().speedText.empty());
    }
}

// 46°56'59.99997" and 7°59'59.99999" W show as 57' and 8° at four decimals in the position summary
// and in the information panel; never as 60.0000".
TEST(DashboardNavigation, SecondsRoundedUpToSixtyCarryIntoTheMinutesAndDegrees) {
    PvtFullValues v = SamplePvtFullValues();
    // Built from degrees, minutes and seconds so that the seconds round to 60.0000 at four
    // decimals.
    v.lat = 46 + 56 / 60.0 + 59.99997 / 3600;
    v.lon = -(7 + 59 / 60.0 + 59.99999 / 3600);
    const DashboardNavigation navigation(Full(v));
    // The degrees are padded to three characters after the hemisphere letter and the minutes to
    // two digits, as in "W   8° 00'".
    EXPECT_EQ(navigation.GetPosition().latitude, "N  46\u00B0 57' 0.0000\"");
    EXPECT_EQ(navigation.GetPosition().longitude, "W   8\u00B0 00' 0.0000\"");
    // Navigation texts 1 and 2 are the latitude and longitude, the same strings as in the position
    // summary.
    ASSERT_EQ(navigation.GetNavigationTexts().size(), DashboardNavigation::kNavigationTextCount);
    EXPECT_EQ(navigation.GetNavigationTexts()[1], "N  46\u00B0 57' 0.0000\"");
    EXPECT_EQ(navigation.GetNavigationTexts()[2], "W   8\u00B0 00' 0.0000\"");
}

// The first letter is used above zero and the second otherwise, so 0 shows as "S". For 7.4474:
// 0.4474 × 60 = 26.844 gives 26', and 0.844 × 60 = 50.64 gives 50.6400".
TEST(DashboardNavigation, AngleTextsUseTheHemisphereAndThePlaceholderWhenTheAngleCannotBeSplit) {
    EXPECT_EQ(DashboardNavigation::AngleText(-33.5, 'N', 'S'), "S  33\u00B0 30' 0.0000\"");
    EXPECT_EQ(DashboardNavigation::AngleText(0, 'N', 'S'), "S   0\u00B0 00' 0.0000\"");
    EXPECT_EQ(DashboardNavigation::AngleText(7.4474, 'E', 'W'), "E   7\u00B0 26' 50.6400\"");
    // NaN, 400 and -360 cannot be split and give kAnglePlaceholder.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), 400.0, -360.0})
        EXPECT_EQ(DashboardNavigation::AngleText(bad, 'N', 'S'), DashboardNavigation::kAnglePlaceholder)
            << bad;
}

TEST(DashboardNavigation, FullFrameFillsPositionAndNavigationTexts) {
    PvtFullValues v = SamplePvtFullValues();
    v.lat = -33.5;
    v.lon = 151.25;
    v.ht = 100.5f;
    v.geoidSeparation = 20.25f;
    v.navMode = 1;
    v.dgpsCorrSource = 0;
    const CZephPVT1B pvt = Full(v);
    const DashboardNavigation navigation(pvt);
    const DashboardNavigation::Position& position = navigation.GetPosition();
    EXPECT_EQ(position.latitude, "S  33\u00B0 30' 0.0000\"");
    EXPECT_EQ(position.longitude, "E 151\u00B0 15' 0.0000\"");
    EXPECT_EQ(position.height, "100.5000");
    // Altitude is the height less the geoid separation: 100.5 - 20.25 = 80.25.
    EXPECT_EQ(position.altitude, "80.2500");
    EXPECT_EQ(position.datum, pvt.GetDatumText());

    const std::vector<std::string>& texts = navigation.GetNavigationTexts();
    ASSERT_EQ(texts.size(), DashboardNavigation::kNavigationTextCount);
    // Text 0 is the height and 3 the altitude. Texts 4 to 6 are the position, tracked and velocity
    // satellite counts, 10 the navigation mode and 11 the summary status.
    EXPECT_EQ(texts[0], "100.5000");
    EXPECT_EQ(texts[1], position.latitude);
    EXPECT_EQ(texts[3], "80.2500");
    EXPECT_EQ(texts[4], std::to_string(v.gpsNumUsedPos));
    EXPECT_EQ(texts[5], std::to_string(v.numSatsTracked));
    EXPECT_EQ(texts[6], std::to_string(v.gpsNumUsedVel));
    EXPECT_EQ(texts[10], FormatNavModeText(1, 0));
    // In a full frame, text 11 is this fixed sentence rather than a reading of status bits.
    EXPECT_EQ(texts[11], "No Advanced Summary Status Available (refer to the ICD)");
    EXPECT_EQ(texts[13], "345678");
    EXPECT_EQ(texts[14], "2250");
}

// A compact frame counts satellites from its masks: each set bit is one satellite, and GLONASS
// counts are added to GPS counts.
TEST(DashboardNavigation, CompactFrameAddsTheOtherSystemsAndReadsTheStatusBits) {
    PvtCompactValues v;
    v.navSts = 0x0D;  // valid, 3-D, dual frequency
    v.latitude = 2048 * 3600 * 45;
    v.packedNavMode = 0x60;
    v.numSatsTracked = 14;
    v.maskFlags = 0x03;
    v.masks[0] = 0x0000000F;  // GPS position: 4
    v.masks[1] = 0x00000007;  // GPS velocity: 3
    v.masks[2] = 0x00000003;  // GLONASS position: 2
    v.masks[3] = 0x00000001;  // GLONASS velocity: 1
    const DashboardNavigation navigation(
        Decoded(BuildFrame("[PVT1B]", FrameHeader{2250, 1000, 1, 0}, PvtCompactPayload(v))));
    const std::vector<std::string>& texts = navigation.GetNavigationTexts();
    // Position: 4 GPS bits in 0x0F plus 2 GLONASS bits in 0x03 give 6.
    EXPECT_EQ(texts[4], "6");
    EXPECT_EQ(texts[5], "14");
    // Velocity: 3 GPS bits in 0x07 plus 1 GLONASS bit give 4.
    EXPECT_EQ(texts[6], "4");
    EXPECT_EQ(texts[10], FormatNavSolutionText(0x60));
    EXPECT_EQ(texts[11], "Nav valid: 3D: Dual freq");

    // Keeping only bit 0x01 still reads as valid but turns the 3-D and dual-frequency parts into
    // 2D and single frequency.
    v.navSts = 0x01;
    const DashboardNavigation twoD(
        Decoded(BuildFrame("[PVT1B]", FrameHeader{2250, 1000, 1, 0}, PvtCompactPayload(v))));
    EXPECT_EQ(twoD.GetNavigationTexts()[11], "Nav valid: 2D: Single freq");
}

// A navStatus of 0 blanks what the frame carries. The gauges are invalid despite a 5,5 velocity,
// the latitude shows as zero with the "S" letter and counts and figures show zeros, while text 14
// still shows the header's 2250.
TEST(DashboardNavigation, InvalidFrameShowsZerosAndNotNavigating) {
    PvtFullValues v = Moving(5, 5);
    v.navStatus = 0;
    const DashboardNavigation navigation(Full(v));
    EXPECT_FALSE(navigation.GetGauges().valid);
    EXPECT_EQ(navigation.GetPosition().datum, "Not Navigating");
    EXPECT_EQ(navigation.GetPosition().latitude, "S   0\u00B0 00' 0.0000\"");
    EXPECT_EQ(navigation.GetPosition().height, "0.0000");
    const std::vector<std::string>& texts = navigation.GetNavigationTexts();
    EXPECT_EQ(texts[4], "0");
    EXPECT_EQ(texts[5], "0");
    EXPECT_EQ(texts[7], "0.0");
    EXPECT_EQ(texts[10], "Nav Not Valid");
    EXPECT_EQ(texts[11], "No Status Available");
    EXPECT_EQ(texts[12], "0.0");
    EXPECT_EQ(texts[14], "2250");
}

}  // namespace
