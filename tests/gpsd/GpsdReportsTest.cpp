// Each report built from fixture states, as the exact line a client reads.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gpsd/GpsdDevice.h"
#include "gpsd/GpsdFixReports.h"
#include "gpsd/GpsdRawReport.h"
#include "gpsd/GpsdServiceReports.h"
#include "platform/ProgramVersion.h"
#include "tests/gpsd/GpsdTestStates.h"

namespace {

const std::string kPort = "/dev/ttyUSB0";

ReceiverState TwoDimensionalState() {
    ReceiverState state = FullGpsdTestState();
    state.fix.dimension = FixDimension::k2D;
    state.fix.kind = SolutionKind::kAutonomous;
    return state;
}

ReceiverState NoFixState() {
    ReceiverState state = FullGpsdTestState();
    state.fix.dimension = FixDimension::kNone;
    state.fix.kind = SolutionKind::kNone;
    return state;
}

// As from a receiver that gives no Earth-centred position or velocity.
void DropReceiverEcef(ReceiverState& state) {
    state.fix.ecefXM.reset();
    state.fix.ecefYM.reset();
    state.fix.ecefZM.reset();
    state.fix.ecefVxMs.reset();
    state.fix.ecefVyMs.reset();
    state.fix.ecefVzMs.reset();
}

}  // namespace

TEST(GpsdReportsTest, TpvLines) {
    struct Case {
        const char* name;
        ReceiverState state;
        std::string device;
        std::string line;
    };
    const Case cases[] = {
        {"3D RTK fixed", FullGpsdTestState(), kPort,
         "{\"class\":\"TPV\",\"device\":\"/dev/"
         "ttyUSB0\",\"mode\":3,\"status\":3,\"time\":\"2026-12-16T08:33:20.125Z\","
         "\"leapseconds\":18,\"lat\":52.516274612,\"lon\":-13.377704199,\"altHAE\":74.234,\"altMSL\":34.877,"
         "\"alt\":34.877,"
         "\"epx\":0.009,\"epy\":0.012,\"epv\":0.020,\"track\":143.1301,\"speed\":0.500,\"climb\":0.050,"
         "\"velN\":-0.400,\"velE\":0.300,\"velD\":-0.050,\"geoidSep\":39.358,\"eph\":0.015,\"sep\":0.025,"
         "\"ecefx\":3783209.12,\"ecefy\":-899642.50,\"ecefz\":5034985.26,\"ecefvx\":0.01,\"ecefvy\":-0.03,"
         "\"ecefvz\":0.00}\r\n"},
        {"2D autonomous, no device", TwoDimensionalState(), "",
         "{\"class\":\"TPV\",\"mode\":2,\"status\":1,\"time\":\"2026-12-16T08:33:20.125Z\",\"leapseconds\":"
         "18,"
         "\"lat\":52.516274612,\"lon\":-13.377704199,\"epx\":0.009,\"epy\":0.012,\"track\":143.1301,"
         "\"speed\":0.500,\"velN\":-0.400,\"velE\":0.300,\"geoidSep\":39.358,\"eph\":0.015,"
         "\"ecefx\":3783209.12,\"ecefy\":-899642.50,\"ecefz\":5034985.26,\"ecefvx\":0.01,\"ecefvy\":-0.03,"
         "\"ecefvz\":0.00}\r\n"},
        {"no fix", NoFixState(), kPort,
         "{\"class\":\"TPV\",\"device\":\"/dev/ttyUSB0\",\"mode\":1,\"time\":\"2026-12-16T08:33:20.125Z\","
         "\"leapseconds\":18}\r\n"},
        {"nothing heard", ReceiverState(), kPort,
         "{\"class\":\"TPV\",\"device\":\"/dev/ttyUSB0\",\"mode\":0}\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(GpsdTpvLine(c.state, c.device), c.line) << c.name;
}

TEST(GpsdReportsTest, TpvLeavesOutWhatTheStateLacks) {
    ReceiverState state = FullGpsdTestState();
    state.fix.gpsTime.reset();
    state.fix.utcMs.reset();
    state.fix.leapSeconds.reset();
    state.fix.heightEllipsoidM.reset();
    state.fix.heightSeaLevelM.reset();
    state.fix.heightErrorM.reset();
    state.fix.trackDeg.reset();
    state.fix.velocityNorthMs.reset();
    DropReceiverEcef(state);
    EXPECT_EQ(GpsdTpvLine(state, kPort),
              "{\"class\":\"TPV\",\"device\":\"/dev/ttyUSB0\",\"mode\":3,\"status\":3,\"lat\":52.516274612,"
              "\"lon\":-13.377704199,\"epx\":0.009,\"epy\":0.012,\"speed\":0.500,"
              "\"climb\":0.050,\"velE\":0.300,\"velD\":-0.050,\"geoidSep\":39.358,"
              "\"eph\":0.015}\r\n");
}

// Python's gps reads fix.altitude from "alt", and takes a track of 0 standing still as gpsd gives it.
TEST(GpsdReportsTest, TpvHasAltAndATrackStandingStillAsGpsdSendsThem) {
    ReceiverState state = FullGpsdTestState();
    state.fix.trackDeg.reset();
    state.fix.velocityNorthMs = 0.0;
    state.fix.velocityEastMs = 0.0;
    state.fix.speedMs = 0.0;
    const std::string line = GpsdTpvLine(state, kPort);
    EXPECT_NE(line.find("\"altHAE\":74.234,\"altMSL\":34.877,\"alt\":34.877,"), std::string::npos) << line;
    EXPECT_NE(line.find("\"track\":0.0000,\"speed\":0.000,"), std::string::npos) << line;
}

// A receiver already streaming when the program connects gives fixes long before its almanac:
// every report has its time from the built-in leap seconds, and RAW and TPV agree on them.
TEST(GpsdReportsTest, ReportsBeforeTheReceiversLeapSecondsUseTheBuiltInTable) {
    ReceiverState state = FullGpsdTestState();
    state.fix.utcMs.reset();
    state.fix.leapSeconds.reset();
    const std::string time = "\"time\":\"2026-12-16T08:33:20.125Z\"";
    EXPECT_NE(GpsdTpvLine(state, kPort).find(time + ",\"leapseconds\":18,"), std::string::npos)
        << GpsdTpvLine(state, kPort);
    EXPECT_NE(GpsdSkyLine(state, kPort).find(time), std::string::npos) << GpsdSkyLine(state, kPort);
    EXPECT_NE(GpsdGstLine(state, kPort).find(time), std::string::npos) << GpsdGstLine(state, kPort);
    EXPECT_TRUE(
        GpsdRawReporter()
            .Lines(state, kPort)
            .starts_with(
                "{\"class\":\"RAW\",\"device\":\"/dev/ttyUSB0\",\"time\":1797410000,\"nsec\":125000000,"));
}

// Without the receiver's own ECEF, the TPV turns latitude, longitude and height into it.
TEST(GpsdReportsTest, TpvTurnsTheGeodeticFixIntoEcef) {
    struct Case {
        const char* name;
        double latitudeDeg, longitudeDeg, heightM;
        std::string ecef;
    };
    // East, north and up velocity of 1, 2 and 3 m/s.
    const Case cases[] = {
        {"equator at Greenwich", 0, 0, 0,
         "\"ecefx\":6378137.00,\"ecefy\":0.00,\"ecefz\":0.00,\"ecefvx\":3.00,\"ecefvy\":1.00,\"ecefvz\":2."
         "00}"},
        {"equator at 90 east, 100 m up", 0, 90, 100,
         "\"ecefx\":0.00,\"ecefy\":6378237.00,\"ecefz\":0.00,\"ecefvx\":-1.00,\"ecefvy\":3.00,\"ecefvz\":2."
         "00}"},
        {"north pole", 90, 0, 0,
         "\"ecefx\":0.00,\"ecefy\":0.00,\"ecefz\":6356752.31,\"ecefvx\":-2.00,\"ecefvy\":1.00,\"ecefvz\":3."
         "00}"},
    };
    for (const Case& c : cases) {
        ReceiverState state = FullGpsdTestState();
        DropReceiverEcef(state);
        state.fix.latitudeDeg = c.latitudeDeg;
        state.fix.longitudeDeg = c.longitudeDeg;
        state.fix.heightEllipsoidM = c.heightM;
        state.fix.velocityEastMs = 1;
        state.fix.velocityNorthMs = 2;
        state.fix.velocityUpMs = 3;
        const std::string line = GpsdTpvLine(state, kPort);
        EXPECT_NE(line.find(c.ecef), std::string::npos) << c.name << ": " << line;
    }
}

TEST(GpsdReportsTest, SkyLines) {
    EXPECT_EQ(
        GpsdSkyLine(FullGpsdTestState(), kPort),
        "{\"class\":\"SKY\",\"device\":\"/dev/ttyUSB0\",\"time\":\"2026-12-16T08:33:20.125Z\","
        "\"xdop\":0.50,\"ydop\":0.50,\"vdop\":1.23,\"hdop\":0.71,\"pdop\":1.42,\"nSat\":4,\"uSat\":1,"
        "\"satellites\":["
        "{\"PRN\":5,\"el\":45.6,\"az\":123.4,\"ss\":47.3,\"used\":true,\"gnssid\":0,\"svid\":5},"
        "{\"PRN\":71,\"ss\":31.0,\"used\":false,\"gnssid\":6,\"svid\":7},"
        "{\"PRN\":311,\"el\":5.0,\"az\":300.0,\"used\":false,\"gnssid\":2,\"svid\":11},"
        "{\"PRN\":123,\"el\":30.0,\"az\":200.0,\"ss\":40.0,\"used\":false,\"gnssid\":1,\"svid\":123}]}\r\n");
    EXPECT_EQ(GpsdSkyLine(ReceiverState(), ""),
              "{\"class\":\"SKY\",\"nSat\":0,\"uSat\":0,\"satellites\":[]}\r\n");
}

TEST(GpsdReportsTest, GstLines) {
    EXPECT_EQ(
        GpsdGstLine(FullGpsdTestState(), kPort),
        "{\"class\":\"GST\",\"device\":\"/dev/ttyUSB0\",\"time\":\"2026-12-16T08:33:20.125Z\",\"lat\":0.012,"
        "\"lon\":0.009,\"alt\":0.020}\r\n");
    ReceiverState noErrors = FullGpsdTestState();
    noErrors.fix.latitudeErrorM.reset();
    noErrors.fix.longitudeErrorM.reset();
    noErrors.fix.heightErrorM.reset();
    EXPECT_EQ(GpsdGstLine(noErrors, kPort), "");
}

TEST(GpsdReportsTest, RawLinesWithLossOfLockAndLockTimeFromTheSlipCounts) {
    GpsdRawReporter reporter;
    ReceiverState state = FullGpsdTestState();
    const GpsTime start = *state.measurements.epoch;
    const auto head = [&](int seconds) {
        return "{\"class\":\"RAW\",\"device\":\"/dev/ttyUSB0\",\"time\":" +
               std::to_string(1797410000 + seconds) + ",\"nsec\":125000000,\"rawdata\":[";
    };
    const auto gps = [](int lli, int locktime) {
        return "{\"gnssid\":0,\"svid\":5,\"snr\":48,\"obs\":\"L1C\",\"lli\":" + std::to_string(lli) +
               ",\"locktime\":" + std::to_string(locktime) +
               ",\"carrierphase\":111589345.679,\"pseudorange\":21234567.123,\"doppler\":-1234.568}";
    };
    const auto glonass = [](int lli, int locktime) {
        return "{\"gnssid\":6,\"svid\":7,\"snr\":31,\"obs\":\"L1C\",\"lli\":" + std::to_string(lli) +
               ",\"locktime\":" + std::to_string(locktime) +
               ",\"carrierphase\":106000000.500,\"pseudorange\":19876543.210}";
    };
    const auto at = [&](ReceiverState s, int seconds) {
        s.measurements.epoch->millisecondsOfWeek = start.millisecondsOfWeek + seconds * 1000;
        return reporter.Lines(s, kPort);
    };
    // First heard: lock may have been lost before. GLONASS's phase carries no half-cycle adjustment:
    // that says nothing, so it is not flagged.
    EXPECT_EQ(at(state, 0), head(0) + gps(1, 0) + "," + glonass(1, 0) + "]}\r\n");
    EXPECT_EQ(at(state, 1), head(1) + gps(0, 1000) + "," + glonass(0, 1000) + "]}\r\n");
    state.measurements.bySignal[1].slipCount = 4;
    EXPECT_EQ(at(state, 2), head(2) + gps(0, 2000) + "," + glonass(1, 0) + "]}\r\n");
    // A phase the receiver marks unreliable may be half a cycle out.
    state.measurements.bySignal[1].phaseQualityLow = true;
    EXPECT_EQ(at(state, 3), head(3) + gps(0, 3000) + "," + glonass(2, 1000) + "]}\r\n");
    state.measurements.bySignal[1].phaseQualityLow = false;
    // A signal missing from an epoch may have slipped meanwhile.
    ReceiverState gpsOnly = state;
    gpsOnly.measurements.bySignal.resize(1);
    EXPECT_EQ(at(gpsOnly, 4), head(4) + gps(0, 4000) + "]}\r\n");
    EXPECT_EQ(at(state, 5), head(5) + gps(0, 5000) + "," + glonass(1, 0) + "]}\r\n");
    // Time that went back starts every arc again.
    EXPECT_EQ(at(state, 1), head(1) + gps(1, 0) + "," + glonass(1, 0) + "]}\r\n");

    EXPECT_EQ(reporter.Lines(ReceiverState(), kPort), "");
}

TEST(GpsdReportsTest, RawTimeIsTheEpochAsUtcWithTheLeapSecondsTheTpvGives) {
    // The epoch is 08:33:38.125 on GPS's time scale; gpsrinex adds the TPV's leap seconds back.
    ReceiverState state = FullGpsdTestState();
    const struct {
        std::optional<int> leapSeconds;
        const char* time;
        const char* tpvLeapSeconds;
        bool builtIn;  // marked as the program's own count
    } cases[] = {{13, "1797410005", "\"leapseconds\":13,", false},
                 {std::nullopt, "1797410000", "\"leapseconds\":18,\"leapsecondsbuiltin\":true,", true}};
    for (const auto& c : cases) {
        state.fix.leapSeconds = c.leapSeconds;
        state.fix.utcMs.reset();
        const std::string lines = GpsdRawReporter().Lines(state, kPort);
        EXPECT_TRUE(lines.starts_with("{\"class\":\"RAW\",\"device\":\"/dev/ttyUSB0\",\"time\":" +
                                      std::string(c.time) + ",\"nsec\":125000000,"))
            << lines;
        // What gpsrinex adds: the TPV's leap seconds, the receiver's or the built-in table's.
        const std::string tpv = GpsdTpvLine(state, kPort);
        EXPECT_NE(tpv.find(c.tpvLeapSeconds), std::string::npos) << tpv;
        EXPECT_EQ(tpv.find("leapsecondsbuiltin") != std::string::npos, c.builtIn) << tpv;
    }
}

TEST(GpsdReportsTest, RawLinesStayWithinWhatClientsRead) {
    ReceiverState state = FullGpsdTestState();
    const SignalMeasurement signal = state.measurements.bySignal[0];
    state.measurements.bySignal.clear();
    for (int prn = 1; prn <= 32; ++prn) {
        for (int type : {0, 2, 3, 4}) {  // 1C, 2W, 2L, 5Q
            SignalMeasurement copy = signal;
            copy.prn = prn;
            copy.measurementType = type;
            ResolveSignal(copy);
            state.measurements.bySignal.push_back(copy);
        }
    }
    const std::string lines = GpsdRawReporter().Lines(state, kPort);
    size_t elements = 0;
    size_t count = 0;
    for (size_t start = 0; start < lines.size();) {
        const size_t end = lines.find("\r\n", start) + 2;
        const std::string line = lines.substr(start, end - start);
        EXPECT_LE(line.size(), kGpsdMaxReportBytes);
        EXPECT_EQ(line.rfind("{\"class\":\"RAW\",\"device\":\"/dev/ttyUSB0\",\"time\":1797410000,", 0), 0u);
        for (size_t at = line.find("\"gnssid\""); at != std::string::npos;
             at = line.find("\"gnssid\"", at + 1))
            ++elements;
        start = end;
        ++count;
    }
    EXPECT_GT(count, 1u);
    EXPECT_EQ(elements, 128u);
}

TEST(GpsdReportsTest, ServiceLines) {
    GpsdDevice device{kPort, "Tessa binary", 1'797'409'000'000, 115200, 'E', 0.2};
    GpsdWatch watch{true, true, false, 2, false, kPort};
    struct Case {
        std::string line;
        std::string expected;
    };
    const Case cases[] = {
        {GpsdVersionLine(), std::string("{\"class\":\"VERSION\",\"release\":\"") + kProgramVersion +
                                "\",\"rev\":\"" + kProgramVersion +
                                "\",\"proto_major\":3,\"proto_minor\":14}\r\n"},
        {GpsdWatchLine(GpsdWatch()),
         "{\"class\":\"WATCH\",\"enable\":false,\"json\":false,\"nmea\":false,\"raw\":0,\"scaled\":false,"
         "\"timing\":false,\"split24\":false,\"pps\":false}\r\n"},
        {GpsdWatchLine(watch),
         "{\"class\":\"WATCH\",\"enable\":true,\"json\":true,\"nmea\":false,\"raw\":2,\"scaled\":false,"
         "\"timing\":false,\"split24\":false,\"pps\":false,\"device\":\"/dev/ttyUSB0\"}\r\n"},
        {GpsdDeviceLine(device),
         "{\"class\":\"DEVICE\",\"path\":\"/dev/ttyUSB0\",\"driver\":\"Tessa binary\","
         "\"activated\":\"2026-12-16T08:16:40.000Z\",\"flags\":1,\"native\":1,\"bps\":115200,\"parity\":"
         "\"E\","
         "\"stopbits\":1,\"cycle\":0.20}\r\n"},
        // A network link has no serial settings, as gpsd gives none for one; a cycle not yet
        // measured is gpsd's own default.
        {GpsdDeviceLine(GpsdDevice{"tcp://10.0.0.2:5000", "", std::nullopt, std::nullopt, 'N', std::nullopt}),
         "{\"class\":\"DEVICE\",\"path\":\"tcp://10.0.0.2:5000\",\"flags\":1}\r\n"},
        {GpsdDeviceLine(GpsdDevice{"/dev/ttyACM0", "", std::nullopt, 9600, 'N', std::nullopt}),
         "{\"class\":\"DEVICE\",\"path\":\"/dev/ttyACM0\",\"flags\":1,\"native\":1,\"bps\":9600,"
         "\"parity\":\"N\",\"stopbits\":1,\"cycle\":1.00}\r\n"},
        {GpsdDevicesLine(device),
         "{\"class\":\"DEVICES\",\"devices\":[{\"class\":\"DEVICE\",\"path\":\"/dev/ttyUSB0\",\"driver\":"
         "\"Tessa "
         "binary\",\"activated\":\"2026-12-16T08:16:40.000Z\",\"flags\":1,\"native\":1,\"bps\":115200,"
         "\"parity\":\"E\",\"stopbits\":1,\"cycle\":0.20}]}\r\n"},
        {GpsdDevicesLine(std::nullopt), "{\"class\":\"DEVICES\",\"devices\":[]}\r\n"},
        {GpsdErrorLine("Unrecognized request '?FOO'"),
         "{\"class\":\"ERROR\",\"message\":\"Unrecognized request '?FOO'\"}\r\n"},
        {GpsdPollLine(1'797'410'001'000, true, "{\"class\":\"TPV\",\"mode\":3}\r\n", "",
                      "{\"class\":\"SKY\",\"nSat\":0}\r\n"),
         "{\"class\":\"POLL\",\"time\":\"2026-12-16T08:33:21.000Z\",\"active\":1,\"tpv\":[{\"class\":\"TPV\","
         "\"mode\":3}],\"gst\":[],\"sky\":[{\"class\":\"SKY\",\"nSat\":0}]}\r\n"},
        {GpsdPollLine(1'797'410'001'000, false, "{\"class\":\"TPV\",\"mode\":3}\r\n", "", ""),
         "{\"class\":\"POLL\",\"time\":\"2026-12-16T08:33:21.000Z\",\"active\":0,\"tpv\":[],\"gst\":[],"
         "\"sky\":[]}\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.line, c.expected);
}

TEST(GpsdNetworkPathTest, NamesTheProtocolHostAndPortWithAnIpv6AddressInBrackets) {
    EXPECT_EQ(GpsdNetworkPath(false, "192.168.1.20", "4361"), "tcp://192.168.1.20:4361");
    EXPECT_EQ(GpsdNetworkPath(true, "rover.local", "5017"), "udp://rover.local:5017");
    EXPECT_EQ(GpsdNetworkPath(false, "fe80::1", "2101"), "tcp://[fe80::1]:2101");
}

// A receiver that sends no channel status still names its satellites in its measurements: SKY
// lists each once, with its strongest signal and used as the fix says, and no azimuth or
// elevation, which the measurements do not give.
TEST(GpsdReportsTest, SkyWithoutChannelStatusListsTheMeasuredSatellites) {
    ReceiverState state = FullGpsdTestState();
    state.sky = ReceiverSky();
    state.fix.gpsUsedMask = 1u << 4;  // PRN 5
    SignalMeasurement l2 = state.measurements.bySignal[0];
    l2.measurementType = 2;  // P code on L2: "2W"
    ResolveSignal(l2);
    l2.cn0DbHz = 40.2;
    state.measurements.bySignal.push_back(l2);
    EXPECT_EQ(GpsdSkyLine(state, kPort),
              "{\"class\":\"SKY\",\"device\":\"/dev/ttyUSB0\",\"time\":\"2026-12-16T08:33:20.125Z\","
              "\"xdop\":0.50,\"ydop\":0.50,\"vdop\":1.23,\"hdop\":0.71,\"pdop\":1.42,\"nSat\":2,\"uSat\":1,"
              "\"satellites\":["
              "{\"PRN\":5,\"ss\":47.6,\"used\":true,\"gnssid\":0,\"svid\":5},"
              "{\"PRN\":71,\"ss\":31.0,\"used\":false,\"gnssid\":6,\"svid\":7}]}\r\n");
}

namespace {

// Every satellite of every system, each with its azimuth, elevation and strength; one in five used.
ReceiverState CrowdedSkyState() {
    ReceiverState state = FullGpsdTestState();
    state.sky.satellites.clear();
    const struct {
        GnssSystem system;
        int first, last;
    } systems[] = {{GnssSystem::kGps, 1, 32},     {GnssSystem::kGlonass, 1, 24},
                   {GnssSystem::kGalileo, 1, 36}, {GnssSystem::kBeidou, 1, 63},
                   {GnssSystem::kSbas, 120, 158}, {GnssSystem::kQzss, 193, 202}};
    for (const auto& system : systems) {
        for (int prn = system.first; prn <= system.last; ++prn) {
            const bool used = state.sky.satellites.size() % 5 == 4;
            state.sky.satellites.push_back({system.system, prn, 359.9, 89.9, 49.9, used, {}});
        }
    }
    return state;
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

}  // namespace

// gpsd's replies are at most 10,240 bytes, and its clients read no longer line: a sky of every
// system keeps within it, the used satellites all listed, its counts those of the list.
TEST(GpsdReportsTest, SkyOfManySatellitesFitsAReplyWithItsUsedSatellitesListed) {
    const ReceiverState state = CrowdedSkyState();
    const std::string line = GpsdSkyLine(state, kPort);
    EXPECT_LE(line.size(), kGpsdMaxReportBytes);
    EXPECT_TRUE(line.ends_with("}]}\r\n")) << line;
    const size_t listed = Occurrences(line, "\"PRN\":");
    EXPECT_GT(listed, 100u);
    EXPECT_LT(listed, state.sky.satellites.size());
    EXPECT_NE(line.find("\"nSat\":" + std::to_string(listed) +
                        ",\"uSat\":" + std::to_string(state.sky.satellites.size() / 5) + ","),
              std::string::npos)
        << line.substr(0, 200);
    EXPECT_EQ(Occurrences(line, "\"used\":true"), state.sky.satellites.size() / 5);
    // The last used satellite, QZSS 198, is listed though unused ones before it were left out.
    EXPECT_TRUE(
        line.ends_with("{\"PRN\":198,\"el\":89.9,\"az\":359.9,\"ss\":49.9,\"used\":true,\"gnssid\":5,"
                       "\"svid\":6}]}\r\n"))
        << line.substr(line.size() - 200);
}
