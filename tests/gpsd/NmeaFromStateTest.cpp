#include "gpsd/NmeaFromState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gpsd/GpsdTestStates.h"
#include "tests/gpsd/NmeaSentenceChecker.h"

namespace {

using Bodies = std::vector<std::string>;

SkySatellite Satellite(GnssSystem system, int prn, bool used = false) {
    return {system, prn, 100.0, 20.0, 40.0, used, {}};
}

TEST(NmeaFromStateTest, FullStateGivesEachSentence) {
    const ReceiverState state = FullGpsdTestState();
    EXPECT_EQ(CheckedNmeaBodies(NmeaGgaFromState(state)),
              Bodies{"$GPGGA,083320.13,5230.97648,N,01322.66225,W,4,02,0.7,34.9,M,39.4,M,,"});
    EXPECT_EQ(CheckedNmeaBodies(NmeaRmcFromState(state)),
              Bodies{"$GPRMC,083320.13,A,5230.97648,N,01322.66225,W,0.972,143.13,161226,,,R"});
    EXPECT_EQ(CheckedNmeaBodies(NmeaGsaFromState(state)), Bodies{"$GPGSA,A,3,05,,,,,,,,,,,,1.4,0.7,1.2,1"});
    // SBAS 123 is GPS's 36; the satellite of no known system is left out.
    EXPECT_EQ(CheckedNmeaBodies(NmeaGsvFromState(state)),
              (Bodies{"$GPGSV,1,1,02,05,46,123,47,36,30,200,40", "$GLGSV,1,1,01,71,,,31",
                      "$GAGSV,1,1,01,11,05,300,"}));
}

TEST(NmeaFromStateTest, MissingValuesLeaveFieldsEmpty) {
    ReceiverState state;
    EXPECT_EQ(CheckedNmeaBodies(NmeaGgaFromState(state)), Bodies{"$GPGGA,,,,,,0,,,,M,,M,,"});
    EXPECT_EQ(CheckedNmeaBodies(NmeaRmcFromState(state)), Bodies{"$GPRMC,,V,,,,,,,,,,N"});
    EXPECT_EQ(CheckedNmeaBodies(NmeaGsaFromState(state)), Bodies{"$GNGSA,A,1,,,,,,,,,,,,,,,,"});
    EXPECT_EQ(NmeaGsvFromState(state), "");

    // A solution with a position but no time, heights, DOPs, speed or course; a satellite without
    // elevation, azimuth or C/N0.
    state.fix.dimension = FixDimension::k2D;
    state.fix.kind = SolutionKind::kDifferential;
    state.fix.latitudeDeg = 1.5;
    state.fix.longitudeDeg = 2.25;
    state.fix.hdop = 1.26;
    state.sky.satellites = {{GnssSystem::kGalileo, 3, std::nullopt, std::nullopt, std::nullopt, true, {}}};
    EXPECT_EQ(CheckedNmeaBodies(NmeaGgaFromState(state)), Bodies{"$GAGGA,,0130.00000,N,00215.00000,E,2,,1.3,,M,,M,,"});
    EXPECT_EQ(CheckedNmeaBodies(NmeaRmcFromState(state)), Bodies{"$GARMC,,A,0130.00000,N,00215.00000,E,,,,,,D"});
    EXPECT_EQ(CheckedNmeaBodies(NmeaGsaFromState(state)), Bodies{"$GAGSA,A,2,03,,,,,,,,,,,,,1.3,,3"});
    EXPECT_EQ(CheckedNmeaBodies(NmeaGsvFromState(state)), Bodies{"$GAGSV,1,1,01,03,,,"});
}

// Without a channel status, GSV names the satellites the measurements name, with their strength.
TEST(NmeaFromStateTest, GsvWithoutChannelStatusListsTheMeasuredSatellites) {
    ReceiverState state = FullGpsdTestState();
    state.sky = ReceiverSky();
    EXPECT_EQ(CheckedNmeaBodies(NmeaGsvFromState(state)),
              (Bodies{"$GPGSV,1,1,01,05,,,48", "$GLGSV,1,1,01,71,,,31"}));
}

TEST(NmeaFromStateTest, HemispheresRoundingAndHeightsFromEachOther) {
    struct Case {
        const char* name;
        double lat, lon;
        std::optional<double> ellipsoid, seaLevel, separation;
        const char* gga;
    };
    const Case cases[] = {
        {"south west, separation from both heights", -33.8688, -151.2093, 10.0, 30.05, std::nullopt,
         "$GPGGA,000000.00,3352.12800,S,15112.55800,W,1,,,30.1,M,-20.1,M,,"},
        {"north east, altitude from ellipsoid and separation", 48.1173, 11.0 + 31.0 / 60, 592.3, std::nullopt, 46.9,
         "$GPGGA,000000.00,4807.03800,N,01131.00000,E,1,,,545.4,M,46.9,M,,"},
        {"minutes that round up carry into the degrees", 10 + 59.999996 / 60, -(179 + 59.999996 / 60), std::nullopt,
         std::nullopt, std::nullopt, "$GPGGA,000000.00,1100.00000,N,18000.00000,W,1,,,,M,,M,,"},
        {"minutes just short of a degree", -(10 + 59.999994 / 60), 0.0, std::nullopt, std::nullopt, std::nullopt,
         "$GPGGA,000000.00,1059.99999,S,00000.00000,E,1,,,,M,,M,,"},
    };
    for (const Case& c : cases) {
        ReceiverState state;
        state.fix.utcMs = 0;
        state.fix.dimension = FixDimension::k3D;
        state.fix.kind = SolutionKind::kAutonomous;
        state.fix.latitudeDeg = c.lat;
        state.fix.longitudeDeg = c.lon;
        state.fix.heightEllipsoidM = c.ellipsoid;
        state.fix.heightSeaLevelM = c.seaLevel;
        state.fix.geoidSeparationM = c.separation;
        EXPECT_EQ(CheckedNmeaBodies(NmeaGgaFromState(state)), Bodies{c.gga}) << c.name;
    }
}

TEST(NmeaFromStateTest, RmcSpeedCourseAndDate) {
    ReceiverState state;
    state.fix.dimension = FixDimension::k3D;
    state.fix.kind = SolutionKind::kRtkFloat;
    state.fix.latitudeDeg = -0.5;
    state.fix.longitudeDeg = -0.25;
    // 2000-02-29T23:59:59.995Z rounds to the next day's midnight in the time; the date stays.
    state.fix.utcMs = 951'868'799'995;
    state.fix.speedMs = 1852.0 / 3600 * 12.3456;
    state.fix.trackDeg = 359.996;
    EXPECT_EQ(CheckedNmeaBodies(NmeaRmcFromState(state)),
              Bodies{"$GPRMC,000000.00,A,0030.00000,S,00015.00000,W,12.346,0.00,290200,,,F"});
}

TEST(NmeaFromStateTest, GsvPagesFourSatellitesPerSentencePerTalker) {
    ReceiverState state;
    for (int prn = 1; prn <= 9; ++prn) state.sky.satellites.push_back(Satellite(GnssSystem::kGps, prn));
    state.sky.satellites.push_back(Satellite(GnssSystem::kBeidou, 30));
    state.sky.satellites.push_back(Satellite(GnssSystem::kQzss, 194));
    state.sky.satellites[0].azimuthDeg = 359.6;
    state.sky.satellites[1].elevationDeg = -3;
    state.sky.satellites[2].cn0DbHz = 99.6;
    EXPECT_EQ(CheckedNmeaBodies(NmeaGsvFromState(state)),
              (Bodies{"$GPGSV,3,1,09,01,20,000,40,02,,100,40,03,20,100,,04,20,100,40",
                      "$GPGSV,3,2,09,05,20,100,40,06,20,100,40,07,20,100,40,08,20,100,40",
                      "$GPGSV,3,3,09,09,20,100,40", "$GBGSV,1,1,01,30,20,100,40", "$GQGSV,1,1,01,02,20,100,40"}));
}

TEST(NmeaFromStateTest, GsaPerSystemWithSystemIdsAndTwelvePerSentence) {
    ReceiverState state;
    state.fix.dimension = FixDimension::k3D;
    state.fix.pdop = 2.0;
    state.fix.hdop = 1.0;
    state.fix.vdop = 1.7;
    // 14 GPS satellites from the mask, one more from the sky, two GLONASS.
    state.fix.gpsUsedMask = 0x3fffu;
    state.fix.glonassUsedMask = 1u << 23;
    state.sky.satellites = {Satellite(GnssSystem::kGps, 32, true), Satellite(GnssSystem::kGlonass, 2, true),
                            Satellite(GnssSystem::kGalileo, 4, false)};
    EXPECT_EQ(CheckedNmeaBodies(NmeaGsaFromState(state)),
              (Bodies{"$GNGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,2.0,1.0,1.7,1",
                      "$GNGSA,A,3,13,14,32,,,,,,,,,,2.0,1.0,1.7,1", "$GNGSA,A,3,66,88,,,,,,,,,,,2.0,1.0,1.7,2"}));
    EXPECT_EQ(NmeaFieldsOf(CheckedNmeaBodies(NmeaGgaFromState(state)).at(0)).size(), 14u);
    EXPECT_TRUE(NmeaGgaFromState(state).starts_with("$GNGGA,"));
}

TEST(NmeaFromStateTest, TheLongestSentencesKeepWithinTheLimit) {
    ReceiverState state;
    state.fix.utcMs = 4'102'444'799'999;
    state.fix.dimension = FixDimension::k3D;
    state.fix.kind = SolutionKind::kRtkFloat;
    state.fix.latitudeDeg = -89.999999;
    state.fix.longitudeDeg = -179.999999;
    state.fix.heightSeaLevelM = -999.96;
    state.fix.geoidSeparationM = -199.96;
    state.fix.satellitesUsed = 99;
    state.fix.hdop = state.fix.pdop = state.fix.vdop = 99.9;
    state.fix.speedMs = 4999.9;
    state.fix.trackDeg = 359.99;
    for (int prn = 1; prn <= 32; ++prn) state.sky.satellites.push_back(Satellite(GnssSystem::kGps, prn, true));
    for (const std::string& text : {NmeaGgaFromState(state), NmeaRmcFromState(state), NmeaGsaFromState(state),
                                    NmeaGsvFromState(state)}) {
        const Bodies bodies = CheckedNmeaBodies(text);
        ASSERT_FALSE(bodies.empty());
        const size_t fields = NmeaFieldsOf(bodies.front()).size();
        const std::string kind = bodies.front().substr(3, 3);
        const size_t expected = kind == "GGA" ? 14 : kind == "RMC" ? 12 : kind == "GSA" ? 18 : 19;
        EXPECT_EQ(fields, expected) << bodies.front();
    }
}

}  // namespace
