// Satellite positions from broadcast ephemerides. GPS is checked against rnx2rtkp through the
// receiver model (tests/gpsd); here GLONASS's integration is checked against the real broadcast of
// 1 April 2009, the times it is referred to, how far an ephemeris reaches, and the directions.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "message/BroadcastOrbit.h"
#include "message/Units.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RtklibChecks.h"

namespace {

constexpr int kLeapSeconds2009 = 15;

struct GlonassBroadcast {
    int slot = 0;
    double utcSeconds = 0;  // since the start of GPS week 0, on the UTC scale
    GlnEphemerisRecord record;
};

double FieldAt(const std::string& line, size_t column) {
    std::string field = line.substr(column, 19);
    for (char& c : field)
        if (c == 'D' || c == 'd') c = 'E';
    return std::stod(field);
}

// Days from 1980-01-06 to a date of this century.
int DaysSinceGpsStart(int year, int month, int day) {
    static const int kBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    int days = (year - 1980) * 365 + (year - 1977) / 4 + kBeforeMonth[month - 1] + day - 1;
    if (year % 4 == 0 && month > 2) ++days;
    return days - 5;
}

// The records of a RINEX 2 GLONASS navigation file, with the frame time a receiver would stamp
// (GPS time at the record's epoch).
std::vector<GlonassBroadcast> ReadGlonassNav(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line) && line.find("END OF HEADER") == std::string::npos) {
    }
    std::vector<GlonassBroadcast> out;
    std::string lines[4];
    while (std::getline(in, lines[0]) && std::getline(in, lines[1]) && std::getline(in, lines[2]) &&
           std::getline(in, lines[3])) {
        GlonassBroadcast b;
        int yy = 0, month = 0, day = 0, hour = 0, minute = 0;
        double second = 0;
        if (std::sscanf(lines[0].c_str(), "%d %d %d %d %d %d %lf", &b.slot, &yy, &month, &day, &hour, &minute,
                        &second) != 7)
            break;
        const double secondOfDay = hour * 3600.0 + minute * 60.0 + second;
        b.utcSeconds = DaysSinceGpsStart(2000 + yy, month, day) * kSecondsPerDay + secondOfDay;
        GlnEphemerisRecord& r = b.record;
        r.recordPresent = 1;
        r.tb = int(std::fmod(secondOfDay + 3 * 3600.0, kSecondsPerDay));
        r.px = FieldAt(lines[1], 3) * 1000;
        r.vx = FieldAt(lines[1], 22) * 1000;
        r.ax = FieldAt(lines[1], 41) * 1000;
        r.py = FieldAt(lines[2], 3) * 1000;
        r.vy = FieldAt(lines[2], 22) * 1000;
        r.ay = FieldAt(lines[2], 41) * 1000;
        r.pz = FieldAt(lines[3], 3) * 1000;
        r.vz = FieldAt(lines[3], 22) * 1000;
        r.az = FieldAt(lines[3], 41) * 1000;
        const double gps = b.utcSeconds + kLeapSeconds2009;
        r.week = uint16_t(gps / kSecondsPerWeek);
        r.tow = std::fmod(gps, kSecondsPerWeek);
        out.push_back(b);
    }
    return out;
}

std::vector<GlonassBroadcast> Broadcast2009() {
    return ReadGlonassNav(std::string(RINEX_DATA_DIR) + "/brdc0910.09g");
}

TEST(BroadcastOrbitTest, GlonassReferenceTimeIsTbOnTheFramesDayInGpsTime) {
    for (const GlonassBroadcast& b : Broadcast2009())
        EXPECT_DOUBLE_EQ(BroadcastOrbit::GlonassReferenceTime(b.record, kLeapSeconds2009),
                         b.utcSeconds + kLeapSeconds2009)
            << "slot " << b.slot;

    // Before 03:00 Moscow time tb lies on the UTC day before; a frame on either side of midnight
    // finds it.
    struct Case {
        int tb;
        double frameUtcTimeOfDay;
        int frameDayOffset;  // from the day the UTC epoch falls on
    };
    const double day = 10000 * kSecondsPerDay;
    for (const Case& c : {Case{600, 21 * 3600.0 + 300, 0}, Case{600, 600.0, 1}, Case{85500, 20 * 3600.0, 0},
                          Case{11700, 0.0, 0}}) {
        GlnEphemerisRecord record;
        record.tb = c.tb;
        const double frameGps =
            day + c.frameDayOffset * kSecondsPerDay + c.frameUtcTimeOfDay + kLeapSeconds2009;
        record.week = uint16_t(frameGps / kSecondsPerWeek);
        record.tow = std::fmod(frameGps, kSecondsPerWeek);
        const double utcTimeOfDay = std::fmod(c.tb - 3 * 3600.0 + kSecondsPerDay, kSecondsPerDay);
        EXPECT_DOUBLE_EQ(BroadcastOrbit::GlonassReferenceTime(record, kLeapSeconds2009),
                         day + utcTimeOfDay + kLeapSeconds2009)
            << "tb " << c.tb;
    }
}

// Each record integrated over the half hour to the next record of its satellite lands where that
// record puts the satellite. The next record is a fresh fit of the orbit, not our integration:
// each is good to a few metres at its own tb, and the lunisolar acceleration, held constant over
// the half hour, adds a few metres more; 25 m bounds both and is far below the kilometres a
// wrong sign, unit or time scale gives (the satellite moves 3.9 km a second).
TEST(BroadcastOrbitTest, GlonassIntegrationReachesTheNextBroadcastRecord) {
    const std::vector<GlonassBroadcast> broadcast = Broadcast2009();
    std::map<int, std::vector<const GlonassBroadcast*>> bySlot;
    for (const GlonassBroadcast& b : broadcast) bySlot[b.slot].push_back(&b);
    size_t pairs = 0;
    double farthest = 0;
    for (const auto& [slot, records] : bySlot) {
        for (size_t i = 0; i + 1 < records.size(); ++i) {
            const GlonassBroadcast& from = *records[i];
            const GlonassBroadcast& to = *records[i + 1];
            if (to.utcSeconds - from.utcSeconds != 1800) continue;
            const EcefPoint expected{to.record.px, to.record.py, to.record.pz};
            const double fromRef = BroadcastOrbit::GlonassReferenceTime(from.record, kLeapSeconds2009);
            const double toRef = BroadcastOrbit::GlonassReferenceTime(to.record, kLeapSeconds2009);
            const auto forward = BroadcastOrbit::GlonassPosition(from.record, fromRef, toRef);
            ASSERT_TRUE(forward) << "slot " << slot;
            const double apart = Wgs84::DistanceM(*forward, expected);
            EXPECT_LT(apart, 25.0) << "slot " << slot << " from tb " << from.record.tb;
            // And back again from the later record.
            const auto backward = BroadcastOrbit::GlonassPosition(to.record, toRef, fromRef);
            ASSERT_TRUE(backward);
            EXPECT_LT(Wgs84::DistanceM(*backward, EcefPoint{from.record.px, from.record.py, from.record.pz}),
                      25.0)
                << "slot " << slot << " back from tb " << to.record.tb;
            farthest = std::fmax(farthest, apart);
            ++pairs;
        }
    }
    EXPECT_GE(pairs, 100u);
    RecordProperty("farthest_m", std::to_string(farthest));
}

// rnx2rtkp integrates the same broadcast (its own reading of the file) to each satellite's
// transmission time for observations made up at two epochs; ours, from the record whose tb is
// nearest (rtklib's choice), must land on the same point. The trace gives the time to a
// microsecond (4 mm of the satellite's way) and the position to a millimetre.
TEST(BroadcastOrbitTest, GlonassPositionsMatchRtklibs) {
    TempDirectory work;
    const int slots[] = {2, 3, 4, 6, 10, 17, 23};
    std::string obs =
        "     2.11           OBSERVATION DATA    M (MIXED)           RINEX VERSION / TYPE\n"
        "TEST                                                        MARKER NAME\n"
        "  -3976219.4000  3382372.6000  3652516.9000                  APPROX POSITION XYZ\n"
        "     1    C1                                                # / TYPES OF OBSERV\n"
        "  2009     4     1     0    20    0.0000000     GPS         TIME OF FIRST OBS\n"
        "                                                            END OF HEADER\n";
    for (const char* minute : {"20", "55"}) {
        obs += std::string(" 09  4  1  1 ") + minute + "  0.0000000  0  7";
        for (const int slot : slots) obs += "R" + std::string(slot < 10 ? "0" : "") + std::to_string(slot);
        obs += "\n";
        // Made-up ranges: they set only the transmission time rtklib integrates to.
        for (size_t i = 0; i < std::size(slots); ++i) obs += "  2" + std::to_string(i) + "000000.000\n";
    }
    RtklibSatelliteTrace rtklib;
    std::string error;
    ASSERT_TRUE(TraceRtklibSatellites(work.Write("glonass.obs", obs),
                                      std::string(RINEX_DATA_DIR) + "/brdc0910.09g", work.Path().string(), 0,
                                      rtklib, &error, 'R'))
        << error;
    const std::vector<GlonassBroadcast> broadcast = Broadcast2009();
    double farthest = 0;
    for (const RtklibSatelliteTrace::Position& theirs : rtklib.positions) {
        const GlonassBroadcast* nearest = nullptr;
        for (const GlonassBroadcast& b : broadcast) {
            const double apart = std::fabs(b.utcSeconds + kLeapSeconds2009 - theirs.gpsSeconds);
            if (b.slot == theirs.prn &&
                (!nearest || apart <= std::fabs(nearest->utcSeconds + kLeapSeconds2009 - theirs.gpsSeconds)))
                nearest = &b;
        }
        ASSERT_NE(nearest, nullptr) << "slot " << theirs.prn;
        const auto ours = BroadcastOrbit::GlonassPosition(
            nearest->record, BroadcastOrbit::GlonassReferenceTime(nearest->record, kLeapSeconds2009),
            theirs.gpsSeconds);
        ASSERT_TRUE(ours) << "slot " << theirs.prn;
        const double apart = Wgs84::DistanceM(*ours, EcefPoint{theirs.x, theirs.y, theirs.z});
        EXPECT_LT(apart, 0.01) << "slot " << theirs.prn << " at " << std::to_string(theirs.gpsSeconds);
        farthest = std::fmax(farthest, apart);
    }
    EXPECT_EQ(rtklib.positions.size(), 2 * std::size(slots));
    RecordProperty("farthest_m", std::to_string(farthest));
}

TEST(BroadcastOrbitTest, AnEphemerisIsUsedOnlyWithinItsReach) {
    const GlonassBroadcast glonass = Broadcast2009().front();
    const double tb = BroadcastOrbit::GlonassReferenceTime(glonass.record, kLeapSeconds2009);

    GpsEphemerisRecord gps;
    gps.week = 1316;
    gps.toe = 525600;  // Saturday 02:00
    gps.transmissionTime = 518400;
    gps.sqrtA = 5153.6;
    gps.e = 0.006;
    const double toe = gps.week * kSecondsPerWeek + gps.toe;

    struct Case {
        double fromReferenceS;
        bool gpsGiven;
        bool glonassGiven;
    };
    for (const Case& c :
         {Case{0, true, true}, Case{-3.9 * 3600, true, false}, Case{3.9 * 3600, true, false},
          Case{-4.1 * 3600, false, false}, Case{4.1 * 3600, false, false}, Case{1.9 * 3600, true, true},
          Case{-1.9 * 3600, true, true}, Case{2.1 * 3600, true, false}, Case{-2.1 * 3600, true, false}}) {
        EXPECT_EQ(BroadcastOrbit::GpsPosition(gps, toe + c.fromReferenceS).has_value(), c.gpsGiven)
            << c.fromReferenceS;
        EXPECT_EQ(BroadcastOrbit::GlonassPosition(glonass.record, tb, tb + c.fromReferenceS).has_value(),
                  c.glonassGiven)
            << c.fromReferenceS;
    }

    // A toe early in the next week, sent at the end of this one, is the next week's.
    GpsEphemerisRecord sentSaturday = gps;
    sentSaturday.toe = 0;
    sentSaturday.transmissionTime = kSecondsPerWeek - 3600;
    EXPECT_TRUE(BroadcastOrbit::GpsPosition(sentSaturday, (gps.week + 1) * kSecondsPerWeek + 600));
    EXPECT_FALSE(BroadcastOrbit::GpsPosition(sentSaturday, gps.week * kSecondsPerWeek + 600));
}

TEST(BroadcastOrbitTest, LookAnglesPointWhereTheSatelliteIs) {
    const GeodeticPosition place{35.3, 139.9, 50};
    const EcefPoint receiver = Wgs84::ToEcef(place);
    struct Case {
        double east, north, up;
        double azimuthDeg, elevationDeg;
    };
    for (const Case& c :
         {Case{0, 20e6, 0, 0, 0}, Case{20e6, 0, 0, 90, 0}, Case{0, -1e7, 1e7, 180, 45},
          Case{-1e7, 0, -1e7, 270, -45}, Case{-1, 1e7, 0, 360 - 0.0000057, 0}, Case{0, 0, 2e7, 0, 90}}) {
        const EcefPoint offset =
            Wgs84::EnuToEcef(c.east, c.north, c.up, place.latitudeDeg, place.longitudeDeg);
        const LookAngles angles = BroadcastOrbit::LookAnglesOf(
            receiver, EcefPoint{receiver.x + offset.x, receiver.y + offset.y, receiver.z + offset.z});
        // Overhead, any azimuth is right.
        if (c.elevationDeg < 90) {
            EXPECT_NEAR(angles.azimuthDeg, c.azimuthDeg, 1e-6) << c.east << " " << c.north << " " << c.up;
        }
        EXPECT_NEAR(angles.elevationDeg, c.elevationDeg, 1e-6) << c.east << " " << c.north << " " << c.up;
        EXPECT_GE(angles.azimuthDeg, 0.0);
        EXPECT_LT(angles.azimuthDeg, 360.0);
    }
}

}  // namespace
