// SKY built from the measurements takes each satellite's azimuth and elevation from its broadcast
// ephemeris and the fix's position. The real station 0759 replayed as the simulated receiver sends
// it (ephemerides, fix, measurements) through the receiver model must give the directions
// rnx2rtkp computes from the same observation and navigation files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gpsd/GpsdSkySource.h"
#include "gpsd/NmeaFromState.h"
#include "message/BroadcastOrbit.h"
#include "message/Units.h"
#include "message/Wgs84.h"
#include "model/ReceiverModel.h"
#include "tests/sim/SimRinexReplay.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/support/rinex/FixtureFrames.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexTextReader.h"
#include "tests/support/rinex/RtklibChecks.h"

namespace {

// Name, then the length field (counting itself and the header), header and payload, '*', four CRC
// digits, CR LF.
constexpr size_t kFrameTrailerSize = 7;

// Hands each whole frame of a replayed stream to the model.
void TakeFrames(const std::string& bytes, ReceiverModel& model) {
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t close = bytes.find(']', at);
        ASSERT_NE(close, std::string::npos);
        const size_t nameEnd = close + 1;
        ASSERT_LE(nameEnd + 2, bytes.size());
        const size_t length = uint8_t(bytes[nameEnd]) | (size_t(uint8_t(bytes[nameEnd + 1])) << 8);
        const size_t size = nameEnd - at + length + kFrameTrailerSize;
        ASSERT_LE(at + size, bytes.size());
        model.Take(bytes.substr(at, nameEnd - at), 1, 0, bytes.data() + at, int(size));
        at += size;
    }
}

long long GpsSecondsOf(const GpsTime& time) {
    return (int64_t(time.week) * kGpsMsPerWeek + time.millisecondsOfWeek) / 1000;
}

constexpr int kTraceIntervalS = 600;

TEST(GpsdSkyOrbitTest, DirectionsFromTheReplayedEphemeridesMatchRtklib) {
    TempDirectory work;
    RtklibSatelliteTrace rtklib;
    std::string error;
    ASSERT_TRUE(TraceRtklibSatellites(FixtureObservationPath(), FixtureNavigationPath(), work.Path().string(),
                                      kTraceIntervalS, rtklib, &error))
        << error;

    SimRinexReplay replay;
    ASSERT_TRUE(replay.Open(FixtureObservationPath(), FixtureNavigationPath(), &error)) << error;
    TestReceiverModel model;
    size_t compared = 0, epochsCompared = 0;
    double farthestDeg = 0;
    std::string bytes;
    while (!replay.Done()) {
        ASSERT_TRUE(replay.TakeNext(bytes, &error)) << error;
        TakeFrames(bytes, model);
        const ReceiverState& state = model.State();
        ASSERT_EQ(GpsdSkySourceOf(state), GpsdSkySource::kMeasurements);
        const ReceiverSky sky = GpsdSkyOf(state);
        ASSERT_TRUE(sky.epoch);
        const long long epoch = GpsSecondsOf(*sky.epoch);
        if (epoch % kTraceIntervalS != 0) continue;
        ++epochsCompared;
        size_t withDirection = 0;
        for (const SkySatellite& satellite : sky.satellites) {
            ASSERT_EQ(satellite.azimuthDeg.has_value(), satellite.elevationDeg.has_value());
            if (!satellite.azimuthDeg) continue;
            ++withDirection;
            const auto theirs = rtklib.looks.find({epoch, satellite.prn});
            ASSERT_NE(theirs, rtklib.looks.end()) << "G" << satellite.prn << " at " << epoch;
            // The azimuth's difference as an angle on the sky, so a satellite overhead is not held
            // to its azimuth.
            const double azimuthDiff =
                std::remainder(*satellite.azimuthDeg - theirs->second.azimuthDeg, 360.0);
            const double onSky =
                std::fabs(azimuthDiff) * std::cos(*satellite.elevationDeg * kRadiansPerDegree);
            EXPECT_NEAR(*satellite.elevationDeg, theirs->second.elevationDeg, 0.01) << "G" << satellite.prn;
            EXPECT_LT(onSky, 0.01) << "G" << satellite.prn << " azimuth " << *satellite.azimuthDeg
                                   << " against " << theirs->second.azimuthDeg;
            farthestDeg =
                std::fmax(farthestDeg,
                          std::fmax(onSky, std::fabs(*satellite.elevationDeg - theirs->second.elevationDeg)));
            ++compared;
        }
        // The replay sends each ephemeris when the satellite broadcast it: all but those not yet
        // sent by the first epoch have one.
        EXPECT_GE(withDirection * 4, sky.satellites.size() * 3) << "at " << epoch;
    }
    EXPECT_GE(epochsCompared, 5u);
    EXPECT_GE(compared, 40u);
    RecordProperty("farthest_deg", std::to_string(farthestDeg));
}

// Each satellite position rnx2rtkp computed at a transmission time, from the record whose toe is
// nearest (its rule), sent to the model as the receiver's frame and read back from the state.
TEST(GpsdSkyOrbitTest, GpsPositionsFromTheStateMatchRtklibToTheMillimetre) {
    TempDirectory work;
    RtklibSatelliteTrace rtklib;
    std::string error;
    ASSERT_TRUE(TraceRtklibSatellites(FixtureObservationPath(), FixtureNavigationPath(), work.Path().string(),
                                      kTraceIntervalS, rtklib, &error))
        << error;
    RinexTextNavFile nav;
    ASSERT_TRUE(ReadRinexNavFile(FixtureNavigationPath(), nav, &error)) << error;

    double farthestM = 0;
    for (const RtklibSatelliteTrace::Position& theirs : rtklib.positions) {
        const RinexTextNavRecord* nearest = nullptr;
        double nearestS = 1e9;
        for (const RinexTextNavRecord& record : nav.records) {
            const double apart = std::fabs(record.week * kSecondsPerWeek + record.toe - theirs.gpsSeconds);
            if (record.prn == theirs.prn && apart <= nearestS) {
                nearest = &record;
                nearestS = apart;
            }
        }
        ASSERT_NE(nearest, nullptr) << "G" << theirs.prn;
        std::string frame;
        ASSERT_TRUE(BuildGpsEphemerisFrame(*nearest, frame, &error)) << error;
        TestReceiverModel model;
        TakeFrames(frame, model);
        const auto held = model.State().ephemerides.gps.find(theirs.prn);
        ASSERT_NE(held, model.State().ephemerides.gps.end()) << "G" << theirs.prn;
        const std::optional<EcefPoint> ours =
            BroadcastOrbit::GpsPosition(held->second.orbit, theirs.gpsSeconds);
        ASSERT_TRUE(ours) << "G" << theirs.prn;
        const double apart = Wgs84::DistanceM(*ours, EcefPoint{theirs.x, theirs.y, theirs.z});
        // The trace gives the time to a microsecond (4 mm of the satellite's way) and metres to three
        // decimals.
        EXPECT_LT(apart, 0.01) << "G" << theirs.prn << " at " << std::to_string(theirs.gpsSeconds);
        farthestM = std::fmax(farthestM, apart);
    }
    EXPECT_GE(rtklib.positions.size(), 40u);
    RecordProperty("farthest_m", std::to_string(farthestM));
}

// A GLONASS satellite straight above the receiver at tb, moving east at orbital speed: SKY finds it
// at the zenith only when tb (Moscow time) is placed on the GPS time scale with the leap seconds;
// a second off puts it a hundredth of a degree away, three hours off past its ephemeris's reach.
// Satellites without a kept orbit (no ephemeris yet, Galileo) stay without a direction.
TEST(GpsdSkyOrbitTest, GlonassAtTbIsWhereItsEphemerisPutsItAndOthersStayWithout) {
    const GeodeticPosition place{35.3, 139.9, 50.0};
    const EcefPoint receiver = Wgs84::ToEcef(place);
    // 19,100 km up along the ellipsoid's normal.
    const EcefPoint up = Wgs84::EnuToEcef(0, 0, 19'100'000.0, place.latitudeDeg, place.longitudeDeg);
    const EcefPoint east = Wgs84::EnuToEcef(3'950.0, 0, 0, place.latitudeDeg, place.longitudeDeg);

    ReceiverState state;
    state.fix.ecefXM = receiver.x;
    state.fix.ecefYM = receiver.y;
    state.fix.ecefZM = receiver.z;
    state.fix.leapSeconds = 18;
    // Monday 00:10 UTC is 03:10 Moscow time.
    const GpsTime epoch{int32_t((kSecondsPerDay + 600 + 18) * 1000), 2300};
    state.measurements.epoch = epoch;
    GlnEphemerisRecord record;
    record.recordPresent = 1;
    record.tb = 3 * 3600 + 600;
    record.px = receiver.x + up.x;
    record.py = receiver.y + up.y;
    record.pz = receiver.z + up.z;
    record.vx = east.x;
    record.vy = east.y;
    record.vz = east.z;
    record.week = uint16_t(epoch.week);
    record.tow = epoch.millisecondsOfWeek / 1000.0 - 300;  // sent five minutes before
    state.ephemerides.glonass[7] = record;
    for (const auto& [system, prn] : {std::pair{GnssSystem::kGlonass, 7}, std::pair{GnssSystem::kGlonass, 8},
                                      std::pair{GnssSystem::kGps, 3}, std::pair{GnssSystem::kGalileo, 7}}) {
        SignalMeasurement signal;
        signal.system = system;
        signal.prn = prn;
        signal.cn0DbHz = 45.0;
        state.measurements.bySignal.push_back(signal);
    }

    const ReceiverSky sky = GpsdSkyOf(state);
    ASSERT_EQ(sky.satellites.size(), 4u);
    ASSERT_TRUE(sky.satellites[0].elevationDeg);
    EXPECT_GT(*sky.satellites[0].elevationDeg, 89.99);
    EXPECT_TRUE(sky.satellites[0].azimuthDeg);
    for (size_t i = 1; i < sky.satellites.size(); ++i) {
        EXPECT_FALSE(sky.satellites[i].elevationDeg) << i;
        EXPECT_FALSE(sky.satellites[i].azimuthDeg) << i;
    }
    // The GSV made from the same sky: slot 7 is NMEA's 71, at 90 degrees; slot 8 without a direction.
    const std::string gsv = NmeaGsvFromState(state);
    EXPECT_NE(gsv.find(",71,90,"), std::string::npos) << gsv;
    EXPECT_NE(gsv.find(",72,,,45"), std::string::npos) << gsv;

    // Without the receiver's leap seconds the built-in table's (18 in 2023) give the same.
    state.fix.leapSeconds.reset();
    EXPECT_GT(GpsdSkyOf(state).satellites[0].elevationDeg.value_or(0), 89.99);
    // The receiver's own count rules: one second fewer is a second of the satellite's way off.
    state.fix.leapSeconds = 17;
    EXPECT_LT(GpsdSkyOf(state).satellites[0].elevationDeg.value_or(90), 89.99);
    // Three hours on, past the ephemeris's reach: no direction.
    state.measurements.epoch = GpsTime{epoch.millisecondsOfWeek + 3 * 3600 * 1000, epoch.week};
    EXPECT_FALSE(GpsdSkyOf(state).satellites[0].elevationDeg);
}

}  // namespace
