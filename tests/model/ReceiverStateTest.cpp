// The receiver state the model reads its packets into: each frame's fields, what stays missing,
// the replies, and the parts each packet set.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "message/CZephMEAS1B.h"
#include "model/FixFromPvt.h"
#include "model/ReceiverModel.h"
#include "model/ReceiverStateReader.h"
#include "tests/support/ChnlStatusPayload.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/GpsAlmanacPayload.h"
#include "tests/support/PackedMeasPayload.h"
#include "tests/support/PvtPayload.h"

namespace {

namespace Change = ReceiverStateChange;

constexpr uint16_t kStateWeek = 2400;
constexpr uint32_t kStateTowMs = 302400500;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::string FullPvt(const PvtFullValues& values, uint32_t towMs = kStateTowMs) {
    return BuildFrame("[PVT1B]", {kStateWeek, towMs, 0, 1}, PvtFullPayload(values));
}

PvtFullValues SampleWith(const std::function<void(PvtFullValues&)>& change) {
    PvtFullValues values = SamplePvtFullValues();
    change(values);
    return values;
}

// 45 degrees north, 7.5 east, 3D, RTK fixed on L1, GPS and GLONASS masks.
std::string CompactPvt() {
    PvtCompactValues v;
    v.navSts = 0x05;
    v.latitude = 45 * 3600 * 2048;
    v.longitude = int32_t(7.5 * 3600 * 2048);
    v.htMm = 250'000;
    v.geoidSeparation = 48 * 1024;
    v.nDop = 7;
    v.eDop = 9;
    v.uDop = 15;
    v.numSatsTracked = 16;
    v.packedNavMode = 0x60;
    v.maskFlags = 0x03;
    v.masks[0] = 0x0000'0006;  // GPS 2 and 3
    v.masks[2] = 0x0000'0001;  // GLONASS 1
    return BuildFrame("[PVT1B]", {kStateWeek, kStateTowMs, 1, 1}, PvtCompactPayload(v));
}

std::string ChannelStatus(uint8_t elevation) {
    ChnlStatusFullValues v;
    v.satellites = {{1, 0, 123, elevation, 0, {{4, 0, 9, 0, 160, 0, 0, 0}, {5, 2, 7, 0, 120, 0, 0, 0}}},
                    {2, 0, 300, 12, 0, {{6, 0, 3, 0, 100, 0, 0, 0}}},
                    {1, 3, 10, 20, 0, {{7, 0, 9, 0, 140, 0, 0, 0}}}};
    return BuildFrame("[CHNLSTATUS1B]", {kStateWeek, kStateTowMs, 0, 1}, ChnlStatusFullPayload(v));
}

// GPS PRN 5 on L1 C/A with every value, and PRN 6 whose fine range is marked invalid.
std::string Measurements() {
    PackedSatellite good = OneSignal(5, ExtWord(0, 0, 44, 3, 1, 0));
    good.signals[0].phaseDoppler = PhaseDoppler(256, 200);
    PackedSatellite noRange = OneSignal(6, ExtWord(0, 0, 30));
    noRange.signals[0].fine = kMeasFineRangeInvalid;
    return MeasTestFrame("[MEAS1B]", 2, PackedPayload({good, noRange}));
}

struct StateCase {
    const char* what;
    const char* name;
    std::string bytes;
    ReceiverStateMask changes;
    std::function<void(const ReceiverState&)> check;
};

const ReceiverStateMask kFullPvtChanges = Change::kFix | Change::kFrameTime;

std::vector<StateCase> StateCases() {
    return {
        {"full position frame", "[PVT1B]", FullPvt(SamplePvtFullValues()), kFullPvtChanges,
         [](const ReceiverState& s) {
             const ReceiverFix& f = s.fix;
             EXPECT_EQ(f.tag, "[PVT1B]");
             ASSERT_TRUE(f.gpsTime);
             EXPECT_EQ(f.gpsTime->week, kStateWeek);
             EXPECT_EQ(f.gpsTime->millisecondsOfWeek, int32_t(kStateTowMs));
             EXPECT_FALSE(f.utcMs) << "no leap seconds heard yet";
             EXPECT_EQ(f.dimension, FixDimension::k2D);
             EXPECT_EQ(f.kind, SolutionKind::kDifferential);
             EXPECT_DOUBLE_EQ(f.latitudeDeg.value(), 51.477928123456789);
             EXPECT_DOUBLE_EQ(f.longitudeDeg.value(), -0.001545987654321);
             EXPECT_DOUBLE_EQ(f.heightEllipsoidM.value(), 45.25);
             EXPECT_DOUBLE_EQ(f.geoidSeparationM.value(), -47.5);
             EXPECT_DOUBLE_EQ(f.heightSeaLevelM.value(), 92.75);
             EXPECT_FALSE(f.ecefXM) << "the frame gives no ECEF position";
             EXPECT_FLOAT_EQ(float(f.latitudeErrorM.value()), 0.75f);
             EXPECT_FLOAT_EQ(float(f.longitudeErrorM.value()), 0.625f);
             EXPECT_FLOAT_EQ(float(f.heightErrorM.value()), 1.5f);
             EXPECT_FLOAT_EQ(float(f.hdop.value()), 1.0f);
             EXPECT_FLOAT_EQ(float(f.vdop.value()), 1.4f);
             EXPECT_NEAR(f.pdop.value(), std::sqrt(2.96), 1e-6);
             EXPECT_DOUBLE_EQ(f.velocityEastMs.value(), 2.5);
             EXPECT_DOUBLE_EQ(f.velocityNorthMs.value(), -1.25);
             EXPECT_DOUBLE_EQ(f.climbMs.value(), 0.125);
             EXPECT_NEAR(f.speedMs.value(), std::hypot(2.5, 1.25), 1e-9);
             EXPECT_NEAR(f.trackDeg.value(), 116.56505117707799, 1e-9);
             EXPECT_EQ(f.satellitesUsed, 9);
             EXPECT_EQ(f.satellitesTracked, 14);
             EXPECT_EQ(f.gpsUsedMask, 0x8000'0101u);
             EXPECT_FALSE(f.glonassUsedMask);
             EXPECT_FLOAT_EQ(float(f.correctionAgeS.value()), 3.7f);
             EXPECT_EQ(f.baseStationId, 1023);
             EXPECT_EQ(s.frameTimes.at(MessageId::kPvt1b).millisecondsOfWeek, int32_t(kStateTowMs));
         }},
        {"compact position frame", "[PVT1B]", CompactPvt(), kFullPvtChanges,
         [](const ReceiverState& s) {
             const ReceiverFix& f = s.fix;
             EXPECT_EQ(f.dimension, FixDimension::k3D);
             EXPECT_EQ(f.kind, SolutionKind::kRtkFixed);
             EXPECT_DOUBLE_EQ(f.latitudeDeg.value(), 45.0);
             EXPECT_DOUBLE_EQ(f.longitudeDeg.value(), 7.5);
             EXPECT_DOUBLE_EQ(f.heightEllipsoidM.value(), 250.0);
             EXPECT_DOUBLE_EQ(f.heightSeaLevelM.value(), 202.0);
             EXPECT_EQ(f.satellitesUsed, 3);
             EXPECT_EQ(f.gpsUsedMask, 0x6u);
             EXPECT_EQ(f.glonassUsedMask, 0x1u);
             EXPECT_FALSE(f.trackDeg) << "standing still has no track";
             EXPECT_DOUBLE_EQ(f.speedMs.value(), 0.0);
         }},
        {"no solution: the numbers are no position", "[PVT1B]",
         FullPvt(SampleWith([](PvtFullValues& v) { v.navStatus = 0; })),
         Change::kFixTime | Change::kFixSolution | Change::kFixSatellites | Change::kFrameTime,
         [](const ReceiverState& s) {
             EXPECT_EQ(s.fix.dimension, FixDimension::kNone);
             EXPECT_EQ(s.fix.kind, SolutionKind::kNone);
             EXPECT_FALSE(s.fix.latitudeDeg);
             EXPECT_FALSE(s.fix.heightEllipsoidM);
             EXPECT_FALSE(s.fix.speedMs);
             EXPECT_FALSE(s.fix.hdop);
             EXPECT_FALSE(s.fix.correctionAgeS);
             EXPECT_TRUE(s.fix.gpsTime);
         }},
        {"non-finite and out-of-range numbers stay missing", "[PVT1B]",
         FullPvt(SampleWith([](PvtFullValues& v) {
             v.lat = kNaN;
             v.ht = float(kInfinity);
             v.latDev = -1.0f;
             v.nVel = float(kNaN);
             v.nDop = float(kInfinity);
         })),
         (Change::kFix & ~Change::kFixPosition) | Change::kFrameTime,
         [](const ReceiverState& s) {
             const ReceiverFix& f = s.fix;
             EXPECT_FALSE(f.latitudeDeg);
             EXPECT_TRUE(f.longitudeDeg);
             EXPECT_FALSE(f.heightEllipsoidM);
             EXPECT_FALSE(f.heightSeaLevelM);
             EXPECT_FALSE(f.latitudeErrorM);
             EXPECT_TRUE(f.longitudeErrorM);
             EXPECT_FALSE(f.velocityNorthMs);
             EXPECT_FALSE(f.speedMs);
             EXPECT_FALSE(f.trackDeg);
             EXPECT_TRUE(f.climbMs);
             EXPECT_FALSE(f.ndop);
             EXPECT_FALSE(f.hdop);
             EXPECT_TRUE(f.edop);
         }},
        {"latitude beyond the pole", "[PVT1B]", FullPvt(SampleWith([](PvtFullValues& v) { v.lat = 90.5; })),
         (Change::kFix & ~Change::kFixPosition) | Change::kFrameTime,
         [](const ReceiverState& s) { EXPECT_FALSE(s.fix.latitudeDeg); }},
        {"time of week beyond the week", "[PVT1B]", FullPvt(SamplePvtFullValues(), 604'800'000),
         Change::kFix & ~Change::kFixTime,
         [](const ReceiverState& s) {
             EXPECT_FALSE(s.fix.gpsTime);
             EXPECT_FALSE(s.frameTimes.contains(MessageId::kPvt1b));
             EXPECT_TRUE(s.fix.latitudeDeg);
         }},
        {"channel status", "[CHNLSTATUS1B]", ChannelStatus(45), Change::kSky | Change::kFrameTime,
         [](const ReceiverState& s) {
             ASSERT_EQ(s.sky.satellites.size(), 3u);
             const SkySatellite& first = s.sky.satellites[0];
             EXPECT_EQ(first.system, GnssSystem::kGps);
             EXPECT_EQ(first.prn, 1);
             EXPECT_DOUBLE_EQ(first.azimuthDeg.value(), 123);
             EXPECT_DOUBLE_EQ(first.elevationDeg.value(), 45);
             EXPECT_DOUBLE_EQ(first.cn0DbHz.value(), 40);
             ASSERT_EQ(first.channels.size(), 2u);
             EXPECT_EQ(first.channels[1].channel, 5);
             EXPECT_EQ(first.channels[1].signalCode, 2);
             EXPECT_EQ(first.channels[1].trackingState, 7);
             EXPECT_DOUBLE_EQ(first.channels[1].cn0DbHz.value(), 30);
             EXPECT_FALSE(first.used) << "no fix heard: no satellite is known used";
             EXPECT_EQ(s.sky.satellites[2].system, GnssSystem::kGlonass);
             ASSERT_TRUE(s.sky.epoch);
             EXPECT_EQ(s.sky.epoch->week, kStateWeek);
         }},
        {"channel status with an elevation beyond the zenith", "[CHNLSTATUS1B]", ChannelStatus(95),
         Change::kSky | Change::kFrameTime,
         [](const ReceiverState& s) { EXPECT_FALSE(s.sky.satellites.at(0).elevationDeg); }},
        {"measurements", "[MEAS1B]", Measurements(), Change::kMeasurements | Change::kFrameTime,
         [](const ReceiverState& s) {
             ASSERT_EQ(s.measurements.bySignal.size(), 2u);
             const SignalMeasurement& good = s.measurements.bySignal[0];
             EXPECT_EQ(good.system, GnssSystem::kGps);
             EXPECT_EQ(good.prn, 5);
             EXPECT_EQ(good.SignalCode(), "1C");
             EXPECT_DOUBLE_EQ(good.pseudorangeM.value(), 1e7);
             EXPECT_NEAR(good.carrierPhaseCycles.value(), 1.0 + 1e7 / kGpsL1Wavelength, 1e-6);
             EXPECT_NEAR(good.dopplerHz.value(), 200 * 0.005 / kGpsL1Wavelength, 1e-9);
             EXPECT_DOUBLE_EQ(good.cn0DbHz.value(), 44);
             EXPECT_EQ(good.slipCount, 3);
             EXPECT_TRUE(good.halfCycleAdjusted);
             const SignalMeasurement& noRange = s.measurements.bySignal[1];
             EXPECT_FALSE(noRange.pseudorangeM);
             EXPECT_FALSE(noRange.carrierPhaseCycles);
             EXPECT_TRUE(noRange.dopplerHz);
             ASSERT_TRUE(s.measurements.epoch);
             EXPECT_EQ(s.measurements.epoch->millisecondsOfWeek, 345600000);
         }},
        {"battery reply", "[BATSTAT]", "[BATSTAT]BAT1,x, 12.1 ,7.9,30,LOWGOOD,8.2,-50,SWITCHED*1A\r\n",
         Change::kBattery | Change::kReply,
         [](const ReceiverState& s) {
             EXPECT_EQ(s.battery.powerSource, "BAT1");
             EXPECT_EQ(s.battery.sourceVoltage, "12.1");
             EXPECT_EQ(s.battery.batteries[0].voltage, "7.9");
             EXPECT_EQ(s.battery.batteries[0].temperature, "30");
             EXPECT_EQ(s.battery.batteries[0].stateWord, "LOWGOOD");
             EXPECT_EQ(s.battery.batteries[1].voltage, "8.2");
             EXPECT_EQ(s.battery.batteries[1].temperature, "-50");
             EXPECT_EQ(s.battery.batteries[1].stateWord, "SWITCHED");
             EXPECT_EQ(s.battery.line, "[BATSTAT]BAT1,x, 12.1 ,7.9,30,LOWGOOD,8.2,-50,SWITCHED*1A");
         }},
        {"version reply", "[VERSION]", "[VERSION] NAV , 2.3.1\r\n", Change::kIdentity | Change::kReply,
         [](const ReceiverState& s) {
             EXPECT_EQ(s.identity.versions.at("NAV"), "2.3.1");
             ASSERT_TRUE(s.identity.lastLine);
             EXPECT_EQ(s.identity.lastLine->component, "NAV");
         }},
        {"version reply without a comma names nothing", "[VERSION]", "[VERSION]NAV 2.3.1\r\n", Change::kReply,
         [](const ReceiverState& s) {
             EXPECT_TRUE(s.identity.versions.empty());
             EXPECT_FALSE(s.identity.lastLine);
         }},
        {"product reply", "[PRODUCTINFO]", "[PRODUCTINFO] VERIDON,12345 extra*3C\r\n",
         Change::kIdentity | Change::kReply,
         [](const ReceiverState& s) {
             EXPECT_EQ(s.identity.receiverType, "VERIDON");
             EXPECT_EQ(s.identity.serialNumber, "12345");
         }},
        {"product reply that is not text", "[PRODUCTINFO]", "[PRODUCTINFO]VERIDON,12\x80\r\n", Change::kReply,
         [](const ReceiverState& s) {
             EXPECT_EQ(s.identity.receiverType, "");
             EXPECT_EQ(s.identity.serialNumber, "");
         }},
        {"I/O board version reply", "[PIOVERSION]", "[PIOVERSION]PIOAPP, 2.3.4\r\n",
         Change::kIdentity | Change::kReply,
         [](const ReceiverState& s) {
             EXPECT_EQ(s.identity.versions.at("PIOAPP"), "2.3.4");
             EXPECT_FALSE(s.identity.lastLine) << "the firmware view's line is the navigation board's";
         }},
        {"ping reply", "[PING]", "[PING] eth2*1F\r\n", Change::kIdentity | Change::kReply,
         [](const ReceiverState& s) {
             EXPECT_EQ(s.identity.pingPort, "ETH2");
             EXPECT_EQ(s.identity.ioBoardPingPort, "");
         }},
        {"I/O board ping reply", "[PIOPING]", "[PIOPING]2\r\n", Change::kIdentity | Change::kReply,
         [](const ReceiverState& s) { EXPECT_EQ(s.identity.ioBoardPingPort, "2"); }},
        {"ping reply naming no port", "[PING]", "[PING]\r\n", Change::kReply,
         [](const ReceiverState& s) { EXPECT_EQ(s.identity.pingPort, ""); }},
        {"another reply", "[RTKMODE]", "[RTKMODE]ROVER,FIXED\r\n", Change::kReply,
         [](const ReceiverState& s) { EXPECT_EQ(s.replies.at("[RTKMODE]"), "[RTKMODE]ROVER,FIXED"); }},
        {"a name the registry does not list", "$GPGGA", "$GPGGA,1*00\r\n", Change::kNone,
         [](const ReceiverState& s) { EXPECT_TRUE(s.replies.empty()); }},
        {"a damaged frame", "[PVT1B]", FullPvt(SamplePvtFullValues()).substr(0, 40), Change::kNone,
         [](const ReceiverState& s) {
             EXPECT_FALSE(s.fix.gpsTime);
             EXPECT_TRUE(s.frameTimes.empty());
         }},
    };
}

TEST(ReceiverStateReader, EachPacketFillsItsFieldsAndNamesWhatItSet) {
    for (const StateCase& c : StateCases()) {
        SCOPED_TRACE(c.what);
        GlonassChannelTable channels;
        ReceiverStateReader reader(channels);
        const ReceiverStateReader::Taken taken = reader.Take(c.name, c.bytes.data(), int(c.bytes.size()));
        EXPECT_EQ(taken.changes, c.changes);
        c.check(reader.State());
    }
}

TEST(ReceiverStateReader, ADamagedFrameLeavesTheLastFixAsItWas) {
    GlonassChannelTable channels;
    ReceiverStateReader reader(channels);
    const std::string good = FullPvt(SamplePvtFullValues());
    reader.Take("[PVT1B]", good.data(), int(good.size()));
    const std::string cut = FullPvt(SampleWith([](PvtFullValues& v) { v.lat = 10; })).substr(0, 60);
    EXPECT_EQ(reader.Take("[PVT1B]", cut.data(), int(cut.size())).changes, Change::kNone);
    EXPECT_DOUBLE_EQ(reader.State().fix.latitudeDeg.value(), 51.477928123456789);
}

TEST(ReceiverStateReader, TheFixMarksTheSatellitesItUsed) {
    GlonassChannelTable channels;
    ReceiverStateReader reader(channels);
    const std::string status = ChannelStatus(45);
    reader.Take("[CHNLSTATUS1B]", status.data(), int(status.size()));
    // GPS 2 and 3 and GLONASS 1 used; GPS 1 not.
    const std::string fix = CompactPvt();
    EXPECT_EQ(reader.Take("[PVT1B]", fix.data(), int(fix.size())).changes, kFullPvtChanges | Change::kSky);
    const std::vector<SkySatellite>& sky = reader.State().sky.satellites;
    EXPECT_EQ(sky[0].used, false);
    EXPECT_EQ(sky[1].used, true);
    EXPECT_EQ(sky[2].used, true);
    // A second channel status keeps the marks of the fix.
    EXPECT_EQ(reader.Take("[CHNLSTATUS1B]", status.data(), int(status.size())).changes,
              Change::kSky | Change::kFrameTime);
    EXPECT_EQ(reader.State().sky.satellites[1].used, true);
    // The same fix again changes no mark.
    EXPECT_EQ(reader.Take("[PVT1B]", fix.data(), int(fix.size())).changes, kFullPvtChanges);
}

TEST(ReceiverStateReader, UtcTakesTheLeapSecondsOff) {
    // GPS week 2400 begins at 2026-01-04 00:00:00 GPS time, 18 s after that UTC midnight.
    EXPECT_EQ(UtcMillisecondsOf({0, 2400}, 18), 1767484800000 - 18000);
    EXPECT_EQ(UtcMillisecondsOf({1500, 2400}, 0), 1767484800000 + 1500);
}

// A GPS almanac sent at that week whose UTC page gives the leap seconds; none: the page empty,
// as from a receiver that has not collected it.
std::string AlmanacFrameOf(uint16_t week, std::optional<int> leapSeconds) {
    GpsAlmanacBody body;
    body.rcvdWeek = week;
    body.almWeek = week;
    if (leapSeconds) body.pages[kGpsAlmanacIonoUtcPage][9 - 3] = (uint32_t(*leapSeconds) & 0xFF) << 16;
    return BuildFrame("[ALM1B]", FrameHeader{week, 1000, 0, 0},
                      std::string(1, '\0') + GpsAlmanacPayload(body));
}

TEST(ReceiverStateReader, LeapSecondsComeFromAnAlmanacWithItsUtcPage) {
    struct Case {
        uint16_t week;
        std::optional<int> leapSeconds;
        std::optional<int> taken;
    };
    const Case cases[] = {
        {2200, 18, 18},
        {2200, 19, 19},  // a leap second announced after the program was built
        {1569, 15, 15},  // 2010, an old log played back
        {2200, std::nullopt, std::nullopt},
        {2200, 17, std::nullopt},  // fewer than were announced by its date
    };
    for (const Case& c : cases) {
        GlonassChannelTable channels;
        ReceiverStateReader reader(channels);
        const std::string frame = AlmanacFrameOf(c.week, c.leapSeconds);
        reader.Take("[ALM1B]", frame.data(), int(frame.size()));
        EXPECT_EQ(reader.State().fix.leapSeconds, c.taken) << c.week << " " << c.leapSeconds.value_or(-1);
    }
}

// Keeps, for each packet, what each kind of observer was told, in order.
class StateRecorder : public ReceiverObserver, public ReceiverStateObserver {
  public:
    explicit StateRecorder(const ReceiverModel& model) : model_(model) {}

    void OnReceiverUpdate(const ReceiverUpdate& update) override {
        // The state is current when the packet's observers are told.
        const std::optional<GpsTime>& time = model_.State().fix.gpsTime;
        calls.push_back("packet " + std::string(update.name) + " fix " +
                        std::to_string(time ? time->millisecondsOfWeek : -1));
    }
    void OnReceiverState(const ReceiverState& state, ReceiverStateMask changes,
                         const ReceiverUpdate& packet) override {
        EXPECT_EQ(&state, &model_.State());
        calls.push_back("state " + std::string(packet.name) + " " + std::to_string(changes));
    }

    std::vector<std::string> calls;

  private:
    const ReceiverModel& model_;
};

TEST(ReceiverModelState, ObserversAreToldOncePerPacketWithWhatItSet) {
    GlonassChannelTable channels;
    ReceiverModel model(channels);
    StateRecorder recorder(model);
    model.AddObserver(recorder);
    model.AddStateObserver(recorder);
    model.AddStateObserver(recorder);  // once is enough

    const std::string pvt = FullPvt(SamplePvtFullValues(), 1000);
    const std::string battery = "[BATSTAT]EXT,0,12\r\n";
    const std::string cut = pvt.substr(0, 30);
    model.Take("[PVT1B]", 1, 0, pvt.data(), int(pvt.size()));
    model.Take("[BATSTAT]", 1, 0, battery.data(), int(battery.size()));
    model.Take("[PVT1B]", 1, 0, cut.data(), int(cut.size()));
    model.Take("$GPGGA", 1, 0, battery.data(), int(battery.size()));

    const std::vector<std::string> expected = {
        "packet [PVT1B] fix 1000",   "state [PVT1B] " + std::to_string(kFullPvtChanges),
        "packet [BATSTAT] fix 1000", "state [BATSTAT] " + std::to_string(Change::kBattery | Change::kReply),
        "packet [PVT1B] fix 1000",   "state [PVT1B] 0",
        "packet $GPGGA fix 1000",    "state $GPGGA 0",
    };
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_EQ(model.State().battery.powerSource, "EXT");

    model.RemoveStateObserver(recorder);
    model.Take("[BATSTAT]", 1, 0, battery.data(), int(battery.size()));
    EXPECT_EQ(recorder.calls.back(), "packet [BATSTAT] fix 1000");
}

// A state observer that throws keeps no other observer from the packet.
class ThrowingStateObserver : public ReceiverStateObserver {
  public:
    void OnReceiverState(const ReceiverState&, ReceiverStateMask, const ReceiverUpdate&) override {
        throw std::runtime_error("state observer failed");
    }
};

TEST(ReceiverModelState, AThrowingStateObserverKeepsNoOtherFromThePacket) {
    GlonassChannelTable channels;
    ReceiverModel model(channels);
    ThrowingStateObserver throwing;
    StateRecorder recorder(model);
    model.AddStateObserver(throwing);
    model.AddStateObserver(recorder);
    const std::string battery = "[BATSTAT]EXT,0,12\r\n";
    EXPECT_THROW(model.Take("[BATSTAT]", 1, 0, battery.data(), int(battery.size())), std::runtime_error);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(model.Latest(MessageId::kBatteryStatus), nullptr);
}

}  // namespace
