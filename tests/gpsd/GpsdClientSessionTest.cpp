// One client's protocol state: requests answered, what a watch sends on each state change.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gpsd/GpsdClientSession.h"
#include "gpsd/GpsdFixReports.h"
#include "gpsd/GpsdRequestReader.h"
#include "tests/gpsd/GpsdTestStates.h"

namespace {

// A fixed request time in ms. POLL replies carry it, so expected lines can be built with it.
constexpr int64_t kNowMs = 1'797'410'001'000;

class GpsdClientSessionTest : public ::testing::Test {
  protected:
    // The device and the latest reports are read from the fixture at each call, so a test that
    // resets device changes what later requests see.
    std::string Send(std::string_view bytes) { return session.TakeClientBytes(bytes, {device, latest, kNowMs}); }

    GpsdClientSession session;
    // The path here is the one a WATCH or DEVICE request must name to be accepted.
    std::optional<GpsdDevice> device =
        GpsdDevice{"/dev/ttyUSB0", "Tessa binary", std::nullopt, 115200, 'N', std::nullopt};
    // Each report is a one-letter line, so an expected string shows which reports went out and in
    // what order.
    GpsdReports latest{"T\r\n", "S\r\n", "G\r\n", "R\r\n", "F\r\n", "V\r\n", std::nullopt};
};

// All four report kinds set.
const GpsdReportKinds kEvery{true, true, true, true};

}  // namespace

TEST_F(GpsdClientSessionTest, GreetsWithVersion) {
    EXPECT_EQ(GpsdClientSession::Greeting(), GpsdVersionLine());
}

TEST_F(GpsdClientSessionTest, WatchAnswersDevicesThenWatchAndStartsTheReports) {
    // Before any WATCH the session sends no reports.
    EXPECT_EQ(session.ReportsFor(kEvery, latest, device), "");
    // A request may arrive in pieces, ended by CR LF.
    EXPECT_EQ(Send("?WATCH={\"enable\":tr"), "");
    GpsdWatch expected{true, true, false, 0, false, ""};
    // An enabling WATCH is answered with the DEVICES line, then the WATCH line as applied.
    EXPECT_EQ(Send("ue,\"json\":true};\r\n"), GpsdDevicesLine(device) + GpsdWatchLine(expected));
    EXPECT_EQ(session.Watch(), expected);
    // Reports go out in the session's own order (T, G, S, R), not the order the reports are held
    // in. The first kind alone gives T and the second alone gives S.
    EXPECT_EQ(session.ReportsFor(kEvery, latest, device), "T\r\nG\r\nS\r\nR\r\n");
    EXPECT_EQ(session.ReportsFor({true, false, false, false}, latest, device), "T\r\n");
    EXPECT_EQ(session.ReportsFor({false, true, false, false}, latest, device), "S\r\n");
    // No port open: nothing to report.
    EXPECT_EQ(session.ReportsFor(kEvery, latest, std::nullopt), "");

    // Disabling is answered with the WATCH line alone, with no DEVICES line, and it stops the
    // reports.
    expected.enable = false;
    EXPECT_EQ(Send("?WATCH={\"enable\":false}\n"), GpsdWatchLine(expected));
    EXPECT_EQ(session.ReportsFor(kEvery, latest, device), "");
}

// A WATCH naming an unknown path is refused, and the watch stays at its default.
TEST_F(GpsdClientSessionTest, WatchOfAnUnknownDeviceIsRefusedAsGpsdRefusesIt) {
    EXPECT_EQ(Send("?WATCH={\"json\":true,\"device\":\"/dev/ttyACM0\"}\n"),
              GpsdErrorLine("No such device as /dev/ttyACM0"));
    EXPECT_EQ(session.Watch(), GpsdWatch());
    EXPECT_EQ(session.ReportsFor(kEvery, latest, device), "");
    const std::optional<GpsdDevice> none;
    // With no device open, even the served path is refused.
    EXPECT_EQ(session.TakeClientBytes("?WATCH={\"device\":\"/dev/ttyUSB0\"}\n", {none, latest, kNowMs}),
              GpsdErrorLine("No such device as /dev/ttyUSB0"));
    // Naming the served path is accepted, and reports start.
    Send("?WATCH={\"json\":true,\"device\":\"/dev/ttyUSB0\"}\n");
    EXPECT_EQ(session.ReportsFor(kEvery, latest, device), "T\r\nG\r\nS\r\nR\r\n");
}

// The table maps each WATCH to three results: whether JSON reports flow, which raw stream passes,
// and whether sentences are made from the fix. raw 1 passes a hex dump and makes sentences only
// when nmea is also asked for. raw 2 and 3 pass the bytes and never make sentences. A disabled
// watch passes nothing.
TEST_F(GpsdClientSessionTest, WhatTheWatchPassesOfTheReceiversStream) {
    using Stream = GpsdStreamWatch;
    struct Case {
        const char* watch;
        bool json;
        Stream stream;
        bool made;
    };
    const Case cases[] = {
        {"?WATCH={\"enable\":true,\"json\":true}", true, Stream::kNone, false},
        {"?WATCH={\"enable\":true,\"nmea\":true}", false, Stream::kSentences, true},
        // gpsd's raw 1: the receiver's packets in hex, its sentences as they are; nothing made.
        {"?WATCH={\"enable\":true,\"raw\":1}", false, Stream::kHexDump, false},
        {"?WATCH={\"enable\":true,\"raw\":1,\"nmea\":true}", false, Stream::kHexDump, true},
        {"?WATCH={\"enable\":true,\"raw\":2}", false, Stream::kBytes, false},
        {"?WATCH={\"enable\":true,\"raw\":3}", false, Stream::kBytes, false},
        {"?WATCH={\"enable\":true,\"raw\":2,\"nmea\":true}", false, Stream::kBytes, false},
        {"?WATCH={\"enable\":false,\"raw\":2,\"json\":true}", false, Stream::kNone, false},
    };
    for (const Case& c : cases) {
        GpsdClientSession fresh;
        fresh.TakeClientBytes(std::string(c.watch) + "\n", {device, latest, kNowMs});
        // A non-empty ReportsFor is taken as JSON reports being on.
        EXPECT_EQ(!fresh.ReportsFor(kEvery, latest, device).empty(), c.json) << c.watch;
        EXPECT_EQ(fresh.StreamWatch(device), c.stream) << c.watch;
        EXPECT_EQ(fresh.WantsMadeNmea(device), c.made) << c.watch;
        // Sentences made for the fix and for the sky, as the change calls for them.
        EXPECT_EQ(fresh.MadeNmeaFor(kEvery, latest, device), c.made ? "F\r\nV\r\n" : "") << c.watch;
        EXPECT_EQ(fresh.MadeNmeaFor({false, true, false, false}, latest, device), c.made ? "V\r\n" : "") << c.watch;
        EXPECT_EQ(fresh.MadeNmeaFor({false, false, true, true}, latest, device), "") << c.watch;
        EXPECT_EQ(fresh.MadeNmeaFor(kEvery, latest, std::nullopt), "") << c.watch;
        // With no device, no stream passes and nothing is made, whatever the watch.
        EXPECT_EQ(fresh.StreamWatch(std::nullopt), Stream::kNone);
        EXPECT_FALSE(fresh.WantsMadeNmea(std::nullopt));
    }
}

// gpsd answers what one read brought, line end or not; a request still coming waits for the rest.
TEST_F(GpsdClientSessionTest, RequestWithoutItsLineEndIsAnswered) {
    // A request is answered once it is complete, either ended by ';' or a whole JSON object,
    // without waiting for a line end.
    EXPECT_EQ(Send("?VERSION;"), GpsdVersionLine());
    EXPECT_EQ(Send("?WATCH={\"enable\":true,\"json\":true}"),
              GpsdDevicesLine(device) + GpsdWatchLine({true, true, false, 0, false, ""}));
    // "?POLL" without its ';' could still grow, so it waits. The ';' then completes it.
    EXPECT_EQ(Send("?POLL"), "");
    EXPECT_EQ(Send(";"), GpsdPollLine(kNowMs, true, "T\r\n", "G\r\n", "S\r\n"));
    // The complete DEVICES is held back too, because the read ends inside "?VER". Both are
    // answered in order once the rest arrives.
    EXPECT_EQ(Send("?DEVICES;?VER"), "");
    EXPECT_EQ(Send("SION;\r\n"), GpsdDevicesLine(device) + GpsdVersionLine());
}

TEST_F(GpsdClientSessionTest, AnswersVersionDevicesDeviceAndPoll) {
    // Two requests on one line are answered in order.
    EXPECT_EQ(Send("?VERSION;?DEVICES;\n"), GpsdVersionLine() + GpsdDevicesLine(device));
    EXPECT_EQ(Send("?DEVICE;\n"), GpsdDeviceLine(*device));
    // A DEVICE naming the served path is answered like a bare DEVICE.
    EXPECT_EQ(Send("?DEVICE={\"path\":\"/dev/ttyUSB0\"}\n"), GpsdDeviceLine(*device));
    EXPECT_EQ(Send("?POLL;\n"), GpsdPollLine(kNowMs, true, "T\r\n", "G\r\n", "S\r\n"));
}

TEST_F(GpsdClientSessionTest, DeviceCannotBeChanged) {
    // A DEVICE that sets anything is refused.
    EXPECT_EQ(Send("?DEVICE={\"path\":\"/dev/ttyUSB0\",\"bps\":9600}\n"),
              GpsdErrorLine("Device settings cannot be changed through this server"));
    // Another path gets "No such device", and so does any DEVICE once no port is open.
    EXPECT_EQ(Send("?DEVICE={\"path\":\"/dev/ttyS3\"}\n"), GpsdErrorLine("No such device"));
    device.reset();
    EXPECT_EQ(Send("?DEVICE;\n"), GpsdErrorLine("No such device"));
}

TEST_F(GpsdClientSessionTest, LongLineGetsOneErrorAndTheNextLineIsRead) {
    // One character longer than kGpsdMaxRequestLength allows, counting the path alone.
    const std::string longLine = "?WATCH={\"device\":\"" + std::string(kGpsdMaxRequestLength, 'x') + "\"}";
    EXPECT_EQ(Send(longLine), GpsdErrorLine("Request too long"));
    // The rest of the long line, up to its newline, is dropped. The VERSION after it is answered,
    // and the long WATCH was never applied.
    EXPECT_EQ(Send("\n?VERSION;\n"), GpsdVersionLine());
    EXPECT_EQ(session.Watch(), GpsdWatch());
}

TEST_F(GpsdClientSessionTest, BadRequestsGetErrorsAndBlankLinesNothing) {
    // Blank lines get nothing. An unknown request is named in its error, and bad JSON leaves the
    // watch unchanged.
    EXPECT_EQ(Send("\r\n\n"), "");
    EXPECT_EQ(Send("?FOO;\n"), GpsdErrorLine("Unrecognized request '?FOO'"));
    EXPECT_EQ(Send("?WATCH={\"enable\":yes}\n"), GpsdErrorLine("Invalid WATCH: bad JSON"));
    EXPECT_EQ(session.Watch(), GpsdWatch());
}

// POLL holds the TPV, GST and SKY whole: with a sky of every system it still fits a reply.
TEST_F(GpsdClientSessionTest, PollOfACrowdedSkyFitsAReply) {
    ReceiverState state = FullGpsdTestState();
    // 63 PRNs in each of four systems gives 252 satellites. Those with PRN divisible by 7 are
    // marked used, nine per system.
    for (int prn = 1; prn <= 63; ++prn) {
        for (GnssSystem system : {GnssSystem::kBeidou, GnssSystem::kGalileo, GnssSystem::kGps, GnssSystem::kGlonass})
            state.sky.satellites.push_back({system, prn, 359.9, 89.9, 49.9, prn % 7 == 0, {}});
    }
    latest.tpv = GpsdTpvLine(state, device->path);
    latest.gst = GpsdGstLine(state, device->path);
    latest.skyParts = GpsdSkyPartsOf(state, device->path);
    latest.sky = GpsdSkyLine(*latest.skyParts);
    // The SKY alone must fit within kGpsdMaxReportBytes.
    ASSERT_LE(latest.sky.size(), kGpsdMaxReportBytes);
    const std::string poll = Send("?POLL;\n");
    EXPECT_LE(poll.size(), kGpsdMaxReportBytes);
    // The POLL must come within 200 bytes of the limit without passing it.
    EXPECT_GT(poll.size(), kGpsdMaxReportBytes - 200);
    EXPECT_TRUE(poll.starts_with("{\"class\":\"POLL\",")) << poll.substr(0, 100);
    // The ending closes the satellites array, the SKY object and the POLL's sky list.
    EXPECT_TRUE(poll.ends_with("}]}]}\r\n")) << poll.substr(poll.size() - 100);
    // The TPV appears whole inside the POLL, without its CR LF.
    EXPECT_NE(poll.find(latest.tpv.substr(0, latest.tpv.size() - 2)), std::string::npos);
}

TEST(GpsdReportKindsTest, ChangesToReportsWithSkyOncePerEpochFromItsSource) {
    using namespace ReceiverStateChange;
    // 100,000 ms into week 2449.
    const GpsTime epoch{100'000, 2449};
    ReceiverState neither;
    ReceiverState channelStatus;
    channelStatus.sky.epoch = epoch;
    channelStatus.measurements.epoch = epoch;
    ReceiverState measurementsOnly;
    measurementsOnly.measurements.epoch = epoch;
    // A channel status the receiver stopped sending is not its sky.
    ReceiverState staleStatus = channelStatus;
    // The measurements are 10,001 ms past the channel status's epoch.
    staleStatus.measurements.epoch = GpsTime{epoch.millisecondsOfWeek + 10'001, epoch.week};
    // An epoch after the channel status's.
    const GpsTime later{epoch.millisecondsOfWeek + 1000, epoch.week};
    struct Case {
        const char* state;
        const ReceiverState& of;
        ReceiverStateMask changes;
        GpsdReportKinds kinds;
        // The time the epoch report carries. nullopt means none was given.
        std::optional<GpsTime> time = std::nullopt;
    };
    // Each fix change maps to its own kinds. Errors add the third kind, while DOPs and satellites
    // give only the second. A channel status's sky is sent for kSky unless a later epoch's fix is
    // what changed it. Measurements give a sky only when no current channel status holds one.
    const Case cases[] = {
        {"neither", neither, kNone, {}},
        {"neither", neither, kFixTime | kFixPosition, {true, false, false, false}},
        {"neither", neither, kFixVelocity, {true, false, false, false}},
        {"neither", neither, kFixErrors, {true, false, true, false}},
        {"neither", neither, kFixDops, {false, true, false, false}},
        {"neither", neither, kFixSatellites, {false, true, false, false}},
        {"neither", neither, kFix, {true, true, true, false}},
        {"neither", neither, kBattery | kIdentity | kReply | kFrameTime | kLeapSeconds, {}},
        {"channel status", channelStatus, kSky, {false, true, false, false}},
        {"channel status", channelStatus, kSky, {false, true, false, false}, epoch},
        // A later epoch's fix re-marks the held satellites used: the status's sky, not sent again.
        {"channel status", channelStatus, kFix | kSky, {true, false, true, false}, later},
        // The fix and the channel status of one epoch.
        {"channel status", channelStatus, kFix | kSky, {true, true, true, false}, epoch},
        {"channel status", channelStatus, kFixDops, {}},
        {"channel status", channelStatus, kMeasurements, {false, false, false, true}},
        {"measurements", measurementsOnly, kMeasurements, {false, true, false, true}},
        {"measurements", measurementsOnly, kFix, {true, false, true, false}},
        {"stale status", staleStatus, kMeasurements, {false, true, false, true}},
        {"stale status", staleStatus, kFix | kSky, {true, false, true, false}, later},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GpsdReportKindsOf(ReceiverEpochReport{c.changes, c.time}, c.of), c.kinds)
            << c.state << " " << c.changes << (c.time ? " at its epoch's time" : "");
}
