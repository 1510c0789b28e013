// Sentences made from the receiver state read by Debian's gpsd (package gpsd) from a FIFO and
// reported to gpspipe (gpsd-clients): its TPV and SKY give back the state's values. Skipped,
// saying why, where either is not installed.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "gpsd/NmeaFromState.h"
#include "tests/gpsd/GpsdTestStates.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

namespace {

constexpr char kGpsd[] = "/usr/sbin/gpsd";
constexpr char kGpspipeOfGpsd[] = "/usr/bin/gpspipe";

bool Listens(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// The number after "key": in a JSON line.
std::optional<double> NumberOf(const std::string& line, const std::string& key) {
    const size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return std::nullopt;
    return std::strtod(line.c_str() + at + key.size() + 3, nullptr);
}

bool Has(const std::string& line, const std::string& text) { return line.find(text) != std::string::npos; }

// South and west, GPS and GLONASS used, satellites of four systems in view.
ReceiverState SouthWestState() {
    ReceiverState state = FullGpsdTestState();
    state.fix.latitudeDeg = -33.8688123;
    state.fix.longitudeDeg = -151.2093456;
    state.fix.kind = SolutionKind::kRtkFloat;
    state.fix.satellitesUsed = 2;
    state.sky.satellites[1].used = true;
    state.sky.satellites[1].azimuthDeg = 10.0;
    state.sky.satellites[1].elevationDeg = 60.0;
    return state;
}

}  // namespace

TEST(NmeaReadByGpsdTest, GpsdReportsTheStatesFixAndSky) {
    if (access(kGpsd, X_OK) != 0) GTEST_SKIP() << "gpsd is not installed (apt-get install gpsd)";
    if (access(kGpspipeOfGpsd, X_OK) != 0) GTEST_SKIP() << "gpspipe is not installed (apt-get install gpsd-clients)";
    TempDirectory folder;
    const std::string fifo = folder.PathOf("receiver.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const uint16_t port = FreeTcpPort();
    ASSERT_NE(port, 0);
    RunningChildProcess gpsd({kGpsd, "-N", "-n", "-b", "-S", std::to_string(port), "-F",
                              folder.PathOf("control.sock"), fifo},
                             folder.PathOf("gpsd.log"));
    ASSERT_TRUE(gpsd.Started()) << gpsd.Error();
    // gpsd opens the FIFO to read as it starts, and again after it closes it while probing; a
    // write between finds no reader.
    std::signal(SIGPIPE, SIG_IGN);
    int writer = -1;
    ASSERT_TRUE(WaitUntil([&] { return Listens(port); }));
    RunningChildProcess gpspipe({kGpspipeOfGpsd, "-w", "127.0.0.1:" + std::to_string(port)});
    ASSERT_TRUE(gpspipe.Started()) << gpspipe.Error();

    const ReceiverState state = SouthWestState();
    const std::string epoch =
        NmeaGgaFromState(state) + NmeaRmcFromState(state) + NmeaGsaFromState(state) + NmeaGsvFromState(state);
    ASSERT_TRUE(epoch.starts_with("$GNGGA,"));
    // Each epoch again while gpsd has not reported all of it.
    std::string tpv, sky;
    const auto deadline = std::chrono::steady_clock::now() + kGenerousDeadline;
    while ((tpv.empty() || sky.empty()) && std::chrono::steady_clock::now() < deadline) {
        std::string line;
        if (gpspipe.ReadLine(&line, 100)) {
            if (Has(line, "\"class\":\"TPV\"") && Has(line, "\"mode\":3") && Has(line, "\"speed\"") &&
                Has(line, "\"epv\""))
                tpv = line;
            if (Has(line, "\"class\":\"SKY\"") && NumberOf(line, "nSat") == 4.0) sky = line;
            continue;
        }
        if (writer < 0) writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0 && ::write(writer, epoch.data(), epoch.size()) != static_cast<ssize_t>(epoch.size())) {
            ::close(writer);
            writer = -1;
        }
    }
    if (writer >= 0) ::close(writer);
    ASSERT_FALSE(tpv.empty()) << "no full TPV from gpsd";
    ASSERT_FALSE(sky.empty()) << "no SKY of every satellite from gpsd";

    // 2026-12-16T08:33:20.125Z written to the hundredth.
    EXPECT_TRUE(Has(tpv, "\"time\":\"2026-12-16T08:33:20.130Z\"")) << tpv;
    EXPECT_EQ(NumberOf(tpv, "status"), 4.0) << tpv;  // RTK float
    EXPECT_NEAR(*NumberOf(tpv, "lat"), *state.fix.latitudeDeg, 1e-6) << tpv;
    EXPECT_NEAR(*NumberOf(tpv, "lon"), *state.fix.longitudeDeg, 1e-6) << tpv;
    EXPECT_NEAR(*NumberOf(tpv, "altMSL"), *state.fix.heightSeaLevelM, 0.05) << tpv;
    EXPECT_NEAR(*NumberOf(tpv, "geoidSep"), *state.fix.geoidSeparationM, 0.05) << tpv;
    EXPECT_NEAR(*NumberOf(tpv, "speed"), *state.fix.speedMs, 0.001) << tpv;
    EXPECT_NEAR(*NumberOf(tpv, "track"), *state.fix.trackDeg, 0.01) << tpv;

    EXPECT_NEAR(*NumberOf(sky, "hdop"), 0.7, 1e-9) << sky;
    EXPECT_NEAR(*NumberOf(sky, "pdop"), 1.4, 1e-9) << sky;
    EXPECT_NEAR(*NumberOf(sky, "vdop"), 1.2, 1e-9) << sky;
    EXPECT_EQ(NumberOf(sky, "uSat"), 2.0) << sky;
    EXPECT_TRUE(Has(sky, "{\"PRN\":5,\"el\":46.0,\"az\":123.0,\"ss\":47.0,\"used\":true")) << sky;
    EXPECT_TRUE(Has(sky, "\"el\":60.0,\"az\":10.0,\"ss\":31.0,\"used\":true,\"gnssid\":6,\"svid\":7")) << sky;
    EXPECT_TRUE(Has(sky, "\"el\":5.0,\"az\":300.0,\"ss\":0.0,\"used\":false,\"gnssid\":2,\"svid\":11")) << sky;
}
