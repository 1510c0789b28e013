// SKY built from the measurements takes each satellite's azimuth and elevation from its broadcast
// ephemeris and the fix's position. The real station 0759 replayed as the simulated receiver sends
// it (ephemerides, fix, measurements) through the receiver model must give the directions
// rnx2rtkp computes from the same observation and navigation files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gpsd/GpsdSkySource.h"
#include "message/BroadcastOrbit.h"
#include "message/Units.h"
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
            const double azimuthDiff = std::remainder(*satellite.azimuthDeg - theirs->second.azimuthDeg, 360.0);
            const double onSky = std::fabs(azimuthDiff) * std::cos(*satellite.elevationDeg * kRadiansPerDegree);
            EXPECT_NEAR(*satellite.elevationDeg, theirs->second.elevationDeg, 0.01) << "G" << satellite.prn;
            EXPECT_LT(onSky, 0.01) << "G" << satellite.prn << " azimuth " << *satellite.azimuthDeg << " against "
                                   << theirs->second.azimuthDeg;
            farthestDeg = std::fmax(farthestDeg, std::fmax(onSky, std::fabs(*satellite.elevationDeg -
                                                                              theirs->second.elevationDeg)));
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
        const std::optional<EcefPoint> ours = BroadcastOrbit::GpsPosition(held->second.orbit, theirs.gpsSeconds);
        ASSERT_TRUE(ours) << "G" << theirs.prn;
        const double apart = Wgs84::DistanceM(*ours, EcefPoint{theirs.x, theirs.y, theirs.z});
        // The trace gives the time to a microsecond (4 mm of the satellite's way) and metres to three decimals.
        EXPECT_LT(apart, 0.01) << "G" << theirs.prn << " at " << std::to_string(theirs.gpsSeconds);
        farthestM = std::fmax(farthestM, apart);
    }
    EXPECT_GE(rtklib.positions.size(), 40u);
    RecordProperty("farthest_m", std::to_string(farthestM));
}

}  // namespace
