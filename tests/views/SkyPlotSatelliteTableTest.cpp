/*
 * Tests SkyPlotSatelliteTable, which turns decoded channel-status messages into tracked
 * satellites, and decoded service-satellite lists plus a receiver position into correction
 * satellites. It also tests SkyPlotGeometry, which places and colours the dots. Drawn() merges the
 * two lists, tracked first, up to eighty entries, and Version() moves only when that merged result
 * changes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "message/CZephCHNLSTATUS1B.h"
#include "message/CZephHRSATLIST1B.h"
#include "tests/support/ChnlStatusPayload.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/ServiceSatelliteListPayload.h"
#include "views/SkyPlotGeometry.h"
#include "views/SkyPlotSatelliteTable.h"

namespace {

// Builds a whole [CHNLSTATUS1B] frame and runs it through the real decoder, so a failed decode
// fails the test.
CZephCHNLSTATUS1B ChannelStatus(const std::vector<ChnlStatusSatellite>& satellites) {
    ChnlStatusFullValues values;
    values.satellites = satellites;
    const std::string frame =
        BuildFrame("[CHNLSTATUS1B]", FrameHeader{2250, 345600000, 0, 0}, ChnlStatusFullPayload(values));
    CZephCHNLSTATUS1B message;
    EXPECT_TRUE(message.Decode(frame.data(), int(frame.size())));
    return message;
}

// The first channel always has signal code 3 and the second carries lastCode, which becomes the
// tracked signalCode and can decide the class.
ChnlStatusSatellite Satellite(uint8_t prn, uint8_t type, uint8_t lastCode, uint16_t azimuth = 120,
                              uint8_t elevation = 45) {
    return {prn,       type, azimuth,
            elevation, 0,    {{1, 3, 24, 2, 160, 90, 0, 0}, {2, lastCode, 24, 2, 160, 90, 0, 0}}};
}

using ServiceSatellite = ListedServiceSatellite;

// Entries are {id, satellite longitude, elevation}: a list entry at longitude -98 seen from 40 N
// 100 W gives azimuth 176, as CorrectionAzimuth does for the same inputs.
CZephHRSATLIST1B CorrectionList(const std::vector<ServiceSatellite>& satellites) {
    return DecodedServiceSatelliteList(satellites, FrameHeader{2250, 345600000, 0, 0});
}

TEST(SkyPlotSatelliteTableTest, ClassComesFromTheSatelliteTypeFirst) {
    SkyPlotSatelliteTable table;
    ASSERT_TRUE(table.TakeChannelStatus(ChannelStatus({
        Satellite(5, 0, 26),    // GPS, whatever its last code
        Satellite(8, 3, 3),     // GLONASS slot whose last channel is not G1C or G2C
        Satellite(133, 2, 3),   // SBAS
        Satellite(20, 1, 27),   // other type: the G2C signal makes it GLONASS
        Satellite(125, 1, 3),   // other type: by number
        Satellite(30, 255, 3),  // other type: by number
    })));
    // Types 0, 3 and 2 decide the class alone. For types 1 and 255, code 27 on the last channel
    // gives GLONASS; otherwise PRN 125 gives SBAS and PRN 30 gives GPS.
    const std::vector<SkyPlotClass> expected = {SkyPlotClass::Gps,  SkyPlotClass::Glonass,
                                                SkyPlotClass::Sbas, SkyPlotClass::Glonass,
                                                SkyPlotClass::Sbas, SkyPlotClass::Gps};
    ASSERT_EQ(table.Tracked().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(table.Tracked()[i].kind, expected[i]) << i;
    // signalCode comes from the last channel even for a GPS satellite.
    EXPECT_EQ(table.Tracked()[0].signalCode, 26);
    EXPECT_EQ(table.Tracked()[0].azimuth, 120);
}

TEST(SkyPlotSatelliteTableTest, EightyFiveSatellitesKeepTheFirstEighty) {
    std::vector<ChnlStatusSatellite> many;
    // PRNs 1 to 85 in order; only 1 to 80 are kept.
    for (int i = 0; i < 85; ++i) many.push_back(Satellite(uint8_t(i + 1), 0, 3, uint16_t(i * 4)));
    SkyPlotSatelliteTable table;
    table.TakeChannelStatus(ChannelStatus(many));
    ASSERT_EQ(table.Tracked().size(), 80u);
    EXPECT_EQ(table.Tracked().back().id, 80);
    EXPECT_EQ(table.Drawn().size(), 80u);
}

TEST(SkyPlotSatelliteTableTest, CorrectionSatellitesStayWhenALargerChannelStatusArrives) {
    SkyPlotSatelliteTable table;
    table.TakeChannelStatus(ChannelStatus({Satellite(5, 0, 3)}));
    table.TakeCorrectionList(CorrectionList({{400, 25.0, 35}, {600, -15.5, 30}}), 46.9, 7.4);
    ASSERT_EQ(table.Corrections().size(), 2u);

    std::vector<ChnlStatusSatellite> many;
    for (int i = 0; i < 79; ++i) many.push_back(Satellite(uint8_t(i + 1), 0, 3));
    table.TakeChannelStatus(ChannelStatus(many));
    EXPECT_EQ(table.Tracked().size(), 79u);
    // The new channel status replaces the tracked list but leaves the correction list as it was.
    ASSERT_EQ(table.Corrections().size(), 2u);
    EXPECT_EQ(table.Corrections()[1].id, 600);
    // Eighty drawn in all: the tracked ones, then the first correction satellite.
    const std::vector<SkyPlotSatellite> drawn = table.Drawn();
    ASSERT_EQ(drawn.size(), 80u);
    // 79 tracked satellites plus 400 reach the cap of eighty, so 600 stays in Corrections()
    // without being drawn.
    EXPECT_EQ(drawn.back().id, 400);
    EXPECT_EQ(drawn.back().kind, SkyPlotClass::Correction);
}

TEST(SkyPlotSatelliteTableTest, TheVersionMovesOnWhenWhatIsDrawnChangesAndOnlyThen) {
    SkyPlotSatelliteTable table;
    // Each step is compared with the version after the step before it, not with the starting one.
    uint64_t version = table.Version();
    // Each step: what the table takes, and whether what it draws changed.
    const struct {
        const char* what;
        std::function<void()> take;
        bool changes;
    } kSteps[] = {
        {"a first channel status", [&] { table.TakeChannelStatus(ChannelStatus({Satellite(5, 0, 3)})); }, true},
        {"the same again", [&] { table.TakeChannelStatus(ChannelStatus({Satellite(5, 0, 3)})); }, false},
        {"a satellite moved", [&] { table.TakeChannelStatus(ChannelStatus({Satellite(5, 0, 3, 121)})); }, true},
        {"a first correction list",
         [&] { table.TakeCorrectionList(CorrectionList({{400, 25.0, 35}}), 46.9, 7.4); }, true},
        {"the same list again", [&] { table.TakeCorrectionList(CorrectionList({{400, 25.0, 35}}), 46.9, 7.4); },
         false},
        {"the receiver moved far enough to turn the azimuth",
         [&] { table.TakeCorrectionList(CorrectionList({{400, 25.0, 35}}), 20.0, 7.4); }, true},
        {"a list with none in sight", [&] { table.TakeCorrectionList(CorrectionList({{400, 25.0, 0}}), 20.0, 7.4); },
         true},
        {"cleared", [&] { table.Clear(); }, true},
        {"cleared again", [&] { table.Clear(); }, false},
    };
    for (const auto& step : kSteps) {
        step.take();
        EXPECT_EQ(table.Version() != version, step.changes) << step.what;
        version = table.Version();
    }
    // Clear() emptied both lists, so the table ends empty.
    EXPECT_TRUE(table.IsEmpty());
}

TEST(SkyPlotSatelliteTableTest, CorrectionListTakesServiceSatellitesInSight) {
    SkyPlotSatelliteTable table;
    // 319 and 681 differ from the kept 320 only by id, so they lie outside the accepted ids. 500
    // at elevation 0 and 680 at 91 are dropped too, leaving 320 and 450 in input order.
    table.TakeCorrectionList(CorrectionList({{319, -98.0, 30},
                                             {320, -98.0, 30},
                                             {500, -98.0, 0},
                                             {680, -98.0, 91},
                                             {681, -98.0, 30},
                                             {450, -98.0, 90}}),
                             40.0, -100.0);
    ASSERT_EQ(table.Corrections().size(), 2u);
    EXPECT_EQ(table.Corrections()[0].id, 320);
    EXPECT_EQ(table.Corrections()[0].elevation, 30);
    EXPECT_EQ(table.Corrections()[0].azimuth, 176);
    EXPECT_EQ(table.Corrections()[1].id, 450);
}

TEST(SkyPlotSatelliteTableTest, AzimuthOfACorrectionSatellite) {
    struct Case {
        double latitude, longitude, satelliteLongitude;
        bool known;
        int azimuth;
    } cases[] = {
        {40, -100, -98, true, 176},  {-40, -100, -98, true, 3}, {40, -100, -102, true, 183},
        {46.9, 7.4, 7.4, true, 180}, {0, 10, 20, true, 90},     {0, 10, 10, false, 0},
    };
    // Northern receivers look south (176, or 183 for a satellite to the west) and a southern one
    // looks north (3). On the equator a satellite 10 degrees east is at 90, and one at the
    // receiver's own longitude gives no azimuth.
    for (const Case& c : cases) {
        int azimuth = -1;
        EXPECT_EQ(
            SkyPlotSatelliteTable::CorrectionAzimuth(c.latitude, c.longitude, c.satelliteLongitude, azimuth),
            c.known)
            << c.latitude << " " << c.satelliteLongitude;
        if (c.known) {
            EXPECT_EQ(azimuth, c.azimuth) << c.latitude << " " << c.satelliteLongitude;
        }
    }
}

TEST(SkyPlotSatelliteTableTest, ElevationsAboveNinetyAreNotTracked) {
    SkyPlotSatelliteTable table;
    // Elevation 200 is dropped, so with nothing else the call returns false; elevation 90 is kept.
    EXPECT_FALSE(table.TakeChannelStatus(ChannelStatus({Satellite(5, 0, 3, 100, 200)})));
    EXPECT_TRUE(
        table.TakeChannelStatus(ChannelStatus({Satellite(5, 0, 3, 100, 200), Satellite(6, 0, 3, 100, 90)})));
    ASSERT_EQ(table.Tracked().size(), 1u);
    EXPECT_EQ(table.Tracked()[0].id, 6);
}

TEST(SkyPlotGeometryTest, PlotSizeRingsAndPlaces) {
    // The plot takes the smaller of width and height, and 160 when the height is 0.
    EXPECT_EQ(SkyPlotGeometry::PlotSize(300, 200), 200);
    EXPECT_EQ(SkyPlotGeometry::PlotSize(150, 400), 150);
    EXPECT_EQ(SkyPlotGeometry::PlotSize(300, 0), 160);
    // The expected rings follow 200*(3-n)/3 truncated: 133.3 becomes 133 and 66.7 becomes 66.
    EXPECT_EQ(SkyPlotGeometry::RingDiameter(200, 0), 200);
    EXPECT_EQ(SkyPlotGeometry::RingDiameter(200, 1), 133);
    EXPECT_EQ(SkyPlotGeometry::RingDiameter(200, 2), 66);

    struct Case {
        int elevation, azimuth, left, top;
    } cases[] = {
        {90, 0, 100, 100}, {90, 250, 100, 100}, {0, 90, 200, 100},  {0, 180, 100, 200},
        {0, 0, 100, 0},    {0, 270, 0, 100},    {45, 90, 150, 100}, {60, 180, 100, 133},
    };
    for (const Case& c : cases) {
        // Elevation 90 sits at the centre for any azimuth and 0 on the edge, with azimuth 0 at the
        // top and 90 to the right. Distance from the centre is linear in 90 minus elevation: 45 at
        // azimuth 90 gives left 100 + 100*45/90 = 150, and 60 at 180 gives top 100 + 100*30/90 =
        // 133.
        const SkyPlotGeometry::Point place = SkyPlotGeometry::DotPlace(200, c.elevation, c.azimuth);
        EXPECT_EQ(place.left, c.left) << c.elevation << "/" << c.azimuth;
        EXPECT_EQ(place.top, c.top) << c.elevation << "/" << c.azimuth;
    }
}

TEST(SkyPlotGeometryTest, DotColoursByClass) {
    EXPECT_EQ(SkyPlotGeometry::DotColor(SkyPlotClass::Glonass), 0x408080u);
    EXPECT_EQ(SkyPlotGeometry::DotColor(SkyPlotClass::Correction), 0x0000FFu);
    EXPECT_EQ(SkyPlotGeometry::DotColor(SkyPlotClass::Gps), 0x00A000u);
    EXPECT_EQ(SkyPlotGeometry::DotColor(SkyPlotClass::Sbas), 0xFF8040u);
}

}  // namespace
