// The replay of real observations: each epoch's frames in a receiver's order at the file's own
// time, with the leap seconds, a fix at the file's position and the measurements of the fixture log
// (whose values are checked against the file where the log is tested), and its pace.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "logtools/rinex/LogFrameReader.h"
#include "message/ByteCodec.h"
#include "message/CZephALM1B.h"
#include "message/CZephMEAS1B.h"
#include "message/CZephPVT1B.h"
#include "message/GlonassChannelTable.h"
#include "message/MeasurementsFromMeas.h"
#include "model/FixFromPvt.h"
#include "platform/UniqueFile.h"
#include "tests/sim/SimReplayPacer.h"
#include "tests/sim/SimRinexReplay.h"
#include "tests/support/ExactDecode.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/EcefToGeodetic.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/FixtureSkyGeometry.h"
#include "tests/support/rinex/RinexTextReader.h"
#include "tests/support/rinex/RtklibChecks.h"

namespace {

constexpr int64_t kWeekMs = 604800000;

struct Frame {
    std::string name;
    int64_t ms = 0;  // the header's GPS time
    std::string bytes;
};

// The frames of a stream, in order; its text lines are left out.
std::vector<Frame> FramesOf(const std::string& bytes) {
    UniqueFile file(std::tmpfile());
    EXPECT_TRUE(file != nullptr);
    if (file == nullptr) return {};
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    std::rewind(file.get());
    std::vector<char> buffer(kLogFrameBufferSize);
    std::vector<Frame> frames;
    for (int length; (length = ReadLogFrame(file.get(), buffer.data(), kLogFrameBufferSize)) > 0;) {
        Frame frame;
        frame.bytes.assign(buffer.data(), size_t(length));
        frame.name = frame.bytes.substr(0, frame.bytes.find(']') + 1);
        ByteCursor header(frame.bytes.data() + frame.name.size(), frame.bytes.size() - frame.name.size());
        header.U16();  // length
        const int64_t week = header.U16();
        frame.ms = week * kWeekMs + header.U32();
        frames.push_back(frame);
    }
    return frames;
}

std::vector<std::string> FixtureLogMeasurements(const std::string& obsPath, const std::string& navPath) {
    UniqueFile log(std::tmpfile());
    std::string error;
    EXPECT_TRUE(WriteFixtureLog(obsPath, navPath, log.get(), {}, &error)) << error;
    std::rewind(log.get());
    std::string bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, log.get())) > 0;) bytes.append(buffer, n);
    std::vector<std::string> frames;
    for (const Frame& frame : FramesOf(bytes))
        if (frame.name == "[MEAS1B]") frames.push_back(frame.bytes);
    return frames;
}

ReceiverMeasurements MeasurementsOf(const std::string& frame) {
    GlonassChannelTable channels;
    CZephMEAS1B meas(channels);
    EXPECT_TRUE(DecodeExact(meas, frame));
    return MeasurementsFromMeas(meas);
}

// The replay sends the log's measurements, save the C/N0 of signals the file gives no strength
// for: the log keeps those at its default, the replay makes them follow the sky.
void ExpectTheLoggedMeasurements(const std::string& replayed, const std::string& logged) {
    const ReceiverMeasurements ours = MeasurementsOf(replayed), theirs = MeasurementsOf(logged);
    ASSERT_TRUE(ours.epoch && theirs.epoch);
    EXPECT_EQ(ours.epoch->week, theirs.epoch->week);
    EXPECT_EQ(ours.epoch->millisecondsOfWeek, theirs.epoch->millisecondsOfWeek);
    ASSERT_EQ(ours.bySignal.size(), theirs.bySignal.size());
    for (size_t i = 0; i < ours.bySignal.size(); ++i) {
        const SignalMeasurement &a = ours.bySignal[i], &b = theirs.bySignal[i];
        EXPECT_EQ(a.prn, b.prn);
        EXPECT_EQ(a.measurementType, b.measurementType);
        EXPECT_EQ(a.pseudorangeM, b.pseudorangeM);
        EXPECT_EQ(a.carrierPhaseCycles, b.carrierPhaseCycles);
        EXPECT_EQ(a.dopplerHz, b.dopplerHz);
        EXPECT_EQ(a.slipCount, b.slipCount);
        ASSERT_TRUE(a.cn0DbHz && b.cn0DbHz);
        if (*b.cn0DbHz != kFixtureDefaultCn0) {
            EXPECT_EQ(*a.cn0DbHz, *b.cn0DbHz);
        }
    }
}

int64_t EpochMs(const RinexTextEpoch& epoch) {
    return int64_t(epoch.week) * kWeekMs + std::llround(epoch.seconds * 1000.0);
}

// Each epoch of one station's replay, against its files and its fixture log.
void ExpectTheReplayOf(const std::string& obsPath, const std::string& navPath) {
    RinexTextObsFile obs;
    std::string error;
    ASSERT_TRUE(ReadRinexObsFile(obsPath, obs, &error)) << error;
    const EcefGeodeticPosition station = EcefToGeodetic(obs.approxX, obs.approxY, obs.approxZ);
    const std::vector<std::string> logged = FixtureLogMeasurements(obsPath, navPath);
    ASSERT_EQ(logged.size(), obs.epochs.size());

    SimRinexReplay replay;
    ASSERT_TRUE(replay.Open(obsPath, navPath, &error)) << error;
    ASSERT_EQ(replay.EpochCount(), int64_t(obs.epochs.size()));
    GlonassChannelTable channels;
    size_t ephemerides = 0;
    for (size_t k = 0; k < obs.epochs.size(); ++k) {
        SCOPED_TRACE(k);
        const int64_t ms = EpochMs(obs.epochs[k]);
        EXPECT_EQ(replay.MsToNext(), k == 0 ? 0 : ms - EpochMs(obs.epochs[k - 1]));
        std::string bytes;
        ASSERT_TRUE(replay.TakeNext(bytes, &error)) << error;
        const std::vector<Frame> frames = FramesOf(bytes);
        ASSERT_GE(frames.size(), 3u);
        for (const Frame& frame : frames) EXPECT_EQ(frame.ms, frame.name == "[EPHEM1B]" ? frame.ms : ms);

        CZephALM1B almanac(channels);
        EXPECT_EQ(frames.front().name, "[ALM1B]");
        ASSERT_TRUE(DecodeExact(almanac, frames.front().bytes));
        EXPECT_EQ(almanac.GetUTCLeapTimeDelta(), 13);
        for (size_t i = 1; i + 2 < frames.size(); ++i) {
            EXPECT_EQ(frames[i].name, "[EPHEM1B]");
            EXPECT_LE(frames[i].ms, ms);
            ++ephemerides;
        }
        const Frame& position = frames[frames.size() - 2];
        EXPECT_EQ(position.name, "[PVT1B]");
        CZephPVT1B pvt;
        ASSERT_TRUE(DecodeExact(pvt, position.bytes));
        EXPECT_TRUE(pvt.IsNavValid());
        ReceiverFix fix;
        ApplyPvt(pvt, "[PVT1B]", fix);
        EXPECT_EQ(fix.dimension, FixDimension::k3D);
        EXPECT_NEAR(pvt.GetLatitude(), station.latitude, 1e-8);
        EXPECT_NEAR(pvt.GetLongitude(), station.longitude, 1e-8);
        EXPECT_EQ(pvt.GetGPSNumUsedPos(), obs.epochs[k].satellites.size());
        ExpectTheLoggedMeasurements(frames.back().bytes, logged[k]);
    }
    EXPECT_GT(ephemerides, 0u);
    EXPECT_TRUE(replay.Done());
    std::string bytes;
    EXPECT_FALSE(replay.TakeNext(bytes, &error));
}

TEST(SimRinexReplayTest, EachEpochHasTheLeapSecondsA3DFixAndTheMeasurementsAtTheFilesTime) {
    const struct {
        std::string obs, nav;
    } kStations[] = {{FixtureObservationPath(), FixtureNavigationPath()},
                     {FixtureBaseObservationPath(), FixtureBaseNavigationPath()}};
    for (const auto& station : kStations) {
        SCOPED_TRACE(station.obs);
        ExpectTheReplayOf(station.obs, station.nav);
    }
}

TEST(SimRinexReplayTest, ANavigationFileWithoutLeapSecondsIsRefused) {
    const std::string nav = ReadFileBytes(FixtureNavigationPath());
    const size_t leap = nav.find("LEAP SECONDS");
    ASSERT_NE(leap, std::string::npos);
    const size_t start = nav.rfind('\n', leap) + 1;
    TempDirectory scratch;
    const std::string path =
        scratch.Write("noleap.05n", nav.substr(0, start) + nav.substr(nav.find('\n', leap) + 1));
    SimRinexReplay replay;
    std::string error;
    EXPECT_FALSE(replay.Open(FixtureObservationPath(), path, &error));
    EXPECT_EQ(error, path + ": no leap seconds in its header");
    EXPECT_TRUE(replay.Done());
}

// The file gives no signal strengths: the replay's C/N0 must rise with the elevation rnx2rtkp
// finds for each satellite, L2 below L1, as a real receiver reads them.
TEST(SimRinexReplayTest, WithoutStrengthsTheCn0FollowsTheElevationRtklibFinds) {
    constexpr int kTraceIntervalS = 600;
    constexpr int kC1 = 0, kP2 = 2;  // the log's measurement types
    TempDirectory work;
    RtklibSatelliteTrace rtklib;
    std::string error;
    ASSERT_TRUE(TraceRtklibSatellites(FixtureObservationPath(), FixtureNavigationPath(), work.Path().string(),
                                      kTraceIntervalS, rtklib, &error))
        << error;
    SimRinexReplay replay;
    ASSERT_TRUE(replay.Open(FixtureObservationPath(), FixtureNavigationPath(), &error)) << error;
    size_t epochs = 0, pairs = 0, low = 0, high = 0;
    while (!replay.Done()) {
        std::string bytes;
        ASSERT_TRUE(replay.TakeNext(bytes, &error)) << error;
        const std::vector<Frame> frames = FramesOf(bytes);
        ASSERT_FALSE(frames.empty());
        ASSERT_EQ(frames.back().name, "[MEAS1B]");
        const long long epoch = frames.back().ms / 1000;
        if (epoch % kTraceIntervalS != 0) continue;
        SCOPED_TRACE(epoch);
        ++epochs;
        struct Reading {
            double elevationDeg = 0, l1 = 0, l2 = 0;
        };
        std::map<int, Reading> readings;
        for (const SignalMeasurement& s : MeasurementsOf(frames.back().bytes).bySignal) {
            const auto look = rtklib.looks.find({epoch, s.prn});
            if (look == rtklib.looks.end() || !s.cn0DbHz) continue;
            Reading& r = readings[s.prn];
            r.elevationDeg = look->second.elevationDeg;
            if (s.measurementType == kC1) r.l1 = *s.cn0DbHz;
            if (s.measurementType == kP2) r.l2 = *s.cn0DbHz;
        }
        ASSERT_GE(readings.size(), 5u);
        for (const auto& [prn, r] : readings) {
            SCOPED_TRACE(prn);
            ASSERT_GT(r.l1, 0);
            if (r.l2 > 0) {
                EXPECT_LT(r.l2, r.l1);
            }
            EXPECT_GE(r.l1, 25);
            EXPECT_LE(r.l1, 52);
            if (r.elevationDeg < 15) {
                EXPECT_LE(r.l1, 38) << r.elevationDeg;
                ++low;
            }
            if (r.elevationDeg > 60) {
                EXPECT_GE(r.l1, 45) << r.elevationDeg;
                ++high;
            }
            for (const auto& [otherPrn, other] : readings) {
                if (other.elevationDeg - r.elevationDeg < 20 || r.elevationDeg > 50) continue;
                EXPECT_GT(other.l1, r.l1) << "G" << prn << " at " << r.elevationDeg << " against G" << otherPrn
                                          << " at " << other.elevationDeg;
                ++pairs;
            }
        }
    }
    EXPECT_GE(epochs, 5u);
    EXPECT_GE(pairs, 20u);
    EXPECT_GT(low, 0u);
    EXPECT_GT(high, 0u);
}

// The fix's DOPs come from the geometry of the satellites it uses, so they move as they move.
TEST(SimRinexReplayTest, TheFixsDopsFollowTheSatellitesGeometry) {
    SimRinexReplay replay;
    std::string error;
    ASSERT_TRUE(replay.Open(FixtureObservationPath(), FixtureNavigationPath(), &error)) << error;
    std::set<long> hdops;
    while (!replay.Done()) {
        std::string bytes;
        ASSERT_TRUE(replay.TakeNext(bytes, &error)) << error;
        const std::vector<Frame> frames = FramesOf(bytes);
        const auto position = std::find_if(frames.begin(), frames.end(),
                                           [](const Frame& f) { return f.name == "[PVT1B]"; });
        ASSERT_NE(position, frames.end());
        CZephPVT1B pvt;
        ASSERT_TRUE(DecodeExact(pvt, position->bytes));
        // Seven or more satellites spread over a mid-latitude sky.
        EXPECT_GT(pvt.GetHDop(), 0.5);
        EXPECT_LT(pvt.GetHDop(), 3.0);
        EXPECT_GT(pvt.GetVDop(), pvt.GetHDop() * 0.8);
        EXPECT_LT(pvt.GetVDop(), 6.0);
        hdops.insert(std::lround(pvt.GetHDop() * 100));
    }
    EXPECT_GE(hdops.size(), 10u);
}

// Directions whose DOPs are known in closed form.
TEST(FixtureSkyGeometryTest, DopsOfKnownGeometries) {
    // One satellite overhead and three on the horizon 120° apart: the normal matrix is
    // diag(1.5, 1.5) across, and [[1, -1], [-1, 4]] for up and clock, whose inverse has 4/3 for up.
    const std::optional<FixtureDops> star = FixtureDopsOf({{0, 90}, {0, 0}, {120, 0}, {240, 0}});
    ASSERT_TRUE(star);
    EXPECT_NEAR(star->north, std::sqrt(2.0 / 3.0), 1e-9);
    EXPECT_NEAR(star->east, std::sqrt(2.0 / 3.0), 1e-9);
    EXPECT_NEAR(star->up, std::sqrt(4.0 / 3.0), 1e-9);
    // Too few, or all in one direction: nothing is fixed.
    EXPECT_FALSE(FixtureDopsOf({{0, 90}, {0, 0}, {120, 0}}));
    EXPECT_FALSE(FixtureDopsOf({{45, 30}, {45, 30}, {45, 30}, {45, 30}, {45, 30}}));
}

TEST(SimReplayPacerTest, StartsAtTheFirstCommandHeardThenKeepsItsStepOrTheFilesSpacing) {
    for (const int64_t step : {int64_t(100), int64_t(-1)}) {
        SCOPED_TRACE(step);
        SimRinexReplay replay;
        std::string error;
        ASSERT_TRUE(replay.Open(FixtureObservationPath(), FixtureNavigationPath(), &error)) << error;
        FakeClock clock;
        SimReplayPacer pacer(replay, step, clock);
        int sent = 0;
        const auto send = [&](std::string bytes) { sent += bytes.empty() ? 0 : 1; };
        // Nothing before a program spoke to the receiver.
        ASSERT_TRUE(pacer.SendDue(false, send, &error)) << error;
        EXPECT_EQ(sent, 0);
        EXPECT_EQ(pacer.WaitMs(), SimReplayPacer::kListenMs);
        clock.Advance(std::chrono::seconds(5));
        ASSERT_TRUE(pacer.SendDue(true, send, &error)) << error;
        EXPECT_EQ(sent, 1);
        // The file's first epochs are 30 s apart.
        const int spacing = step >= 0 ? int(step) : 30000;
        EXPECT_EQ(pacer.WaitMs(), spacing);
        clock.Advance(std::chrono::milliseconds(spacing - 1));
        ASSERT_TRUE(pacer.SendDue(true, send, &error)) << error;
        EXPECT_EQ(sent, 1);
        EXPECT_EQ(pacer.WaitMs(), 1);
        // A late look sends every epoch due meanwhile.
        clock.Advance(std::chrono::milliseconds(2 * spacing));
        ASSERT_TRUE(pacer.SendDue(true, send, &error)) << error;
        EXPECT_EQ(sent, 3);
        // To the end, then it waits no more.
        clock.Advance(std::chrono::hours(2));
        ASSERT_TRUE(pacer.SendDue(true, send, &error)) << error;
        EXPECT_EQ(sent, int(replay.EpochCount()));
        EXPECT_EQ(pacer.WaitMs(), -1);
    }
}

TEST(SimReplayPacerTest, AHeldReplayWaitsForItsReleaseAsWellAsForACommand) {
    SimRinexReplay replay;
    std::string error;
    ASSERT_TRUE(replay.Open(FixtureObservationPath(), FixtureNavigationPath(), &error)) << error;
    FakeClock clock;
    SimReplayPacer pacer(replay, 100, clock, true);
    std::vector<std::string> sent;
    const auto send = [&](std::string bytes) { sent.push_back(std::move(bytes)); };
    const struct {
        bool release;
        bool heard;
        size_t sent;
    } kSteps[] = {{false, true, 0}, {true, false, 0}, {false, true, 1}};
    for (const auto& step : kSteps) {
        clock.Advance(std::chrono::seconds(5));
        if (step.release) pacer.Release();
        ASSERT_TRUE(pacer.SendDue(step.heard, send, &error)) << error;
        EXPECT_EQ(sent.size(), step.sent);
    }
    // The file's first epoch, however long it was held.
    const std::vector<Frame> frames = FramesOf(sent.at(0));
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().name, "[MEAS1B]");
    EXPECT_EQ(frames.back().ms, 1316 * kWeekMs + 518400000);
    EXPECT_EQ(pacer.WaitMs(), 100);
}

}  // namespace
