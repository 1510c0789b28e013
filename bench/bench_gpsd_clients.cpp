// Timed run of the gpsd server at 20 Hz: each 50 ms the receiver's position, measurements of twelve
// GPS satellites on L1 and L2 and channel status are taken by the receiver model, first alone, then
// with the gpsd server observing the model's state and ten clients (another process) watching its
// JSON. Prints the process's CPU in both runs and their difference, the time from a position
// frame's read to its TPV line on a client's socket (median, 99th percentile, worst, over every
// client) and the bytes a client gets per epoch, by report.
// Then the same receiver through Debian's gpsd (skipped, and said so, when /usr/sbin/gpsd is not
// installed): the same epochs, as the NMEA sentences our server makes of them (GGA, RMC, GSA, GSV)
// and the measurements as a u-blox receiver sends them (UBX RXM-RAWX, which gpsd reports as RAW),
// written to a pseudo-terminal gpsd reads (-N -n -b), and the same ten clients on its port. Prints
// gpsd's CPU, its resident memory and its bytes per epoch and client, and ours against them.
// Usage: bench_gpsd_clients [seconds per run, default 60]

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchFigures.h"
#include "bench/LoopbackConnect.h"
#include "bench/ProcessUsage.h"
#include "gpsd/GpsdServer.h"
#include "gpsd/NmeaMadeSentences.h"
#include "model/ReceiverModel.h"
#include "tests/support/ChnlStatusPayload.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/PackedMeasPayload.h"
#include "tests/support/PvtPayload.h"
#include "tests/support/RunningChildProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPeriodMs = 50;
constexpr int kClients = 10;
constexpr char kGpsd[] = "/usr/sbin/gpsd";
// The reports a watcher of JSON is counted for, in the order of ClientsReport's bytes.
constexpr std::array<const char*, 4> kReports = {"TPV", "SKY", "GST", "RAW"};

struct Packet {
    std::string name;
    std::string bytes;
};

std::vector<Packet> EpochPackets(uint32_t towMs) {
    std::vector<PackedSatellite> satellites;
    ChnlStatusFullValues status;
    for (uint8_t prn = 1; prn <= 12; ++prn) {
        PackedSatellite satellite = OneSignal(prn, ExtWord(0, 0, 45));
        satellite.signals.push_back({ExtWord(1, 0, 38), 0, PhaseDoppler(0, 0)});
        satellites.push_back(satellite);
        status.satellites.push_back({prn, 0, uint16_t(prn * 30), 40, 0, {{prn, 0, 9, 0, 180, 0, 0, 0}}});
    }
    const FrameHeader header{2200, towMs, 0, 1};
    return {{"[PVT1B]", BuildFrame("[PVT1B]", header, PvtFullPayload(SamplePvtFullValues()))},
            {"[MEAS1B]", BuildFrame("[MEAS1B]", {2200, towMs, 2, 1}, PackedPayload(satellites))},
            {"[CHNLSTATUS1B]", BuildFrame("[CHNLSTATUS1B]", header, ChnlStatusFullPayload(status))}};
}

int64_t Nanoseconds(Clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// The clients' process: watches JSON on each socket and writes, per client, the bytes of each of
// kReports it got and the steady time at which each TPV line arrived, until the server closes them.
[[noreturn]] void RunClients(int port, int reportFd) {
    std::vector<int> fds;
    for (int i = 0; i < kClients; ++i) {
        fds.push_back(ConnectLoopback(port, 0, 100));
        const std::string watch = "?WATCH={\"enable\":true,\"json\":true};\n";
        if (send(fds.back(), watch.data(), watch.size(), 0) < 0) _exit(1);
    }
    std::vector<std::string> pending(kClients);
    std::vector<std::vector<int64_t>> arrivals(kClients);
    std::vector<std::array<int64_t, kReports.size()>> reportBytes(kClients);
    std::vector<bool> open(kClients, true);
    char buffer[65536];
    while (std::count(open.begin(), open.end(), true) > 0) {
        for (int i = 0; i < kClients; ++i) {
            if (!open[size_t(i)]) continue;
            const ssize_t n = recv(fds[size_t(i)], buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0) open[size_t(i)] = false;
            if (n <= 0) continue;
            const int64_t now = Nanoseconds(Clock::now());
            std::string& lines = pending[size_t(i)];
            lines.append(buffer, size_t(n));
            for (size_t end = lines.find('\n'); end != std::string::npos; end = lines.find('\n')) {
                if (lines.rfind("{\"class\":\"TPV\"", 0) == 0) arrivals[size_t(i)].push_back(now);
                for (size_t k = 0; k < kReports.size(); ++k)
                    if (lines.rfind(std::string("{\"class\":\"") + kReports[k] + "\"", 0) == 0)
                        reportBytes[size_t(i)][k] += int64_t(end + 1);
                lines.erase(0, end + 1);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    for (int i = 0; i < kClients; ++i) {
        const std::vector<int64_t>& client = arrivals[size_t(i)];
        const ssize_t bytesSize = ssize_t(sizeof reportBytes[size_t(i)]);
        if (write(reportFd, reportBytes[size_t(i)].data(), size_t(bytesSize)) != bytesSize) _exit(1);
        const int64_t count = int64_t(client.size());
        if (write(reportFd, &count, sizeof count) != sizeof count) _exit(1);
        const ssize_t size = ssize_t(client.size() * sizeof(int64_t));
        if (write(reportFd, client.data(), size_t(size)) != size) _exit(1);
    }
    _exit(0);
}

template <typename T>
void AppendLittleEndian(std::string* bytes, T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes->append(raw, sizeof(T));
}

// The state's GPS measurements as a u-blox receiver's UBX RXM-RAWX frame (version 1: a 16-byte
// head, 32 bytes a signal, the Fletcher checksum over class, id, length and payload).
std::string UbxRawx(const ReceiverState& state) {
    const ReceiverMeasurements& measurements = state.measurements;
    std::string signals;
    int count = 0;
    for (const SignalMeasurement& signal : measurements.bySignal) {
        const std::string code = signal.SignalCode();
        if (signal.system != GnssSystem::kGps || (code != "1C" && code != "2L" && code != "2S")) continue;
        AppendLittleEndian(&signals, signal.pseudorangeM.value_or(0.0));
        AppendLittleEndian(&signals, signal.carrierPhaseCycles.value_or(0.0));
        AppendLittleEndian(&signals, float(signal.dopplerHz.value_or(0.0)));
        const uint8_t sigId = code == "1C" ? 0 : code == "2L" ? 3 : 4;
        for (const uint8_t byte : {uint8_t(0), uint8_t(signal.prn), sigId, uint8_t(0)}) AppendLittleEndian(&signals, byte);
        AppendLittleEndian(&signals, uint16_t(5000));  // lock time, ms
        AppendLittleEndian(&signals, uint8_t(std::lround(signal.cn0DbHz.value_or(0.0))));
        // Standard deviations; tracking: pseudorange valid, and the phase with its half cycle.
        const uint8_t tracking = signal.carrierPhaseCycles ? 0x07 : 0x01;
        for (const uint8_t byte : {uint8_t(3), uint8_t(4), uint8_t(5), tracking, uint8_t(0)})
            AppendLittleEndian(&signals, byte);
        ++count;
    }
    if (!measurements.epoch || count == 0) return {};
    std::string payload;
    AppendLittleEndian(&payload, double(measurements.epoch->millisecondsOfWeek) / 1000);
    AppendLittleEndian(&payload, uint16_t(measurements.epoch->week));
    AppendLittleEndian(&payload, int8_t(state.fix.leapSeconds.value_or(18)));
    for (const uint8_t byte : {uint8_t(count), uint8_t(1), uint8_t(1), uint8_t(0), uint8_t(0)})
        AppendLittleEndian(&payload, byte);
    payload += signals;
    std::string body = {char(0x02), char(0x15)};
    AppendLittleEndian(&body, uint16_t(payload.size()));
    body += payload;
    uint8_t a = 0, b = 0;
    for (const char c : body) {
        a = uint8_t(a + uint8_t(c));
        b = uint8_t(b + a);
    }
    return std::string("\xb5\x62") + body + char(a) + char(b);
}

// Takes an epoch every 50 ms for seconds into a receiver model, which server observes when there
// is one; the steady time of each position frame's read goes to pvtReads. With nmeaFd, each epoch's
// NMEA made from the state and its RXM-RAWX go there once the epoch's frames are taken. The
// process's CPU seconds.
double Run(int seconds, GpsdServer* server, std::vector<int64_t>* pvtReads, int nmeaFd = -1) {
    GlonassChannelTable channels;
    ReceiverModel model(channels);
    if (server != nullptr) model.AddStateObserver(*server);
    const NmeaReceiverKinds receiverSends;
    const double cpuStart = CpuSeconds();
    const Clock::time_point start = Clock::now();
    for (int tick = 0; tick < seconds * 1000 / kPeriodMs; ++tick) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds((tick + 1) * kPeriodMs));
        for (const Packet& packet : EpochPackets(uint32_t(tick * kPeriodMs))) {
            const Clock::time_point read = Clock::now();
            model.Take(packet.name, 1, 0, packet.bytes.data(), int(packet.bytes.size()));
            if (server != nullptr && packet.name == "[PVT1B]") pvtReads->push_back(Nanoseconds(read));
        }
        if (nmeaFd < 0) continue;
        const std::string sentences = NmeaFixSentences(model.State(), receiverSends) +
                                      NmeaSkySentences(model.State(), receiverSends) + UbxRawx(model.State());
        if (write(nmeaFd, sentences.data(), sentences.size()) != ssize_t(sentences.size())) {
            std::fprintf(stderr, "the pseudo-terminal took not all of an epoch's NMEA\n");
            std::exit(1);
        }
    }
    return CpuSeconds() - cpuStart;
}

// What the clients' process tells of each client.
struct ClientsReport {
    std::vector<std::array<int64_t, kReports.size()>> bytes;
    std::vector<std::vector<int64_t>> tpvArrivals;
};

// Starts the clients' process on port; Collect reads what it tells once the server closed them.
class Clients {
  public:
    explicit Clients(int port) {
        if (pipe(report_) != 0) std::exit(1);
        pid_ = fork();
        if (pid_ == 0) {
            close(report_[0]);
            RunClients(port, report_[1]);
        }
        close(report_[1]);
    }

    ClientsReport Collect() {
        ClientsReport report;
        for (int i = 0; i < kClients; ++i) {
            report.bytes.emplace_back();
            int64_t count = 0;
            if (!ReadAll(report_[0], report.bytes.back().data(), sizeof report.bytes.back()) ||
                !ReadAll(report_[0], &count, sizeof count))
                std::exit(1);
            report.tpvArrivals.emplace_back(static_cast<size_t>(count));
            if (!ReadAll(report_[0], report.tpvArrivals.back().data(), size_t(count) * sizeof(int64_t)))
                std::exit(1);
        }
        int exitStatus = 0;
        waitpid(pid_, &exitStatus, 0);
        close(report_[0]);
        return report;
    }

  private:
    int report_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// Bytes per epoch and client of each report and of them all, the epochs being the TPVs received.
std::array<double, kReports.size() + 1> BytesPerEpoch(const ClientsReport& report) {
    std::array<double, kReports.size() + 1> perEpoch{};
    size_t epochs = 0;
    for (size_t i = 0; i < report.bytes.size(); ++i) {
        epochs += report.tpvArrivals[i].size();
        for (size_t k = 0; k < kReports.size(); ++k) {
            perEpoch[k] += double(report.bytes[i][k]);
            perEpoch.back() += double(report.bytes[i][k]);
        }
    }
    for (double& value : perEpoch) value = epochs == 0 ? 0.0 : value / double(epochs);
    return perEpoch;
}

void PrintBytesPerEpoch(const char* who, const std::array<double, kReports.size() + 1>& perEpoch) {
    std::printf("%s: report bytes per epoch and client %.1f (", who, perEpoch.back());
    for (size_t k = 0; k < kReports.size(); ++k)
        std::printf("%s%s %.1f", k == 0 ? "" : ", ", kReports[k], perEpoch[k]);
    std::printf(") = %.1f kB/s at %d Hz\n", perEpoch.back() * 1000 / kPeriodMs / 1000, 1000 / kPeriodMs);
}

bool Listens(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool listens = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return listens;
}

// Debian's gpsd on the same receiver: its CPU share, resident memory (idle with the receiver, and
// at the end) and what its clients got. False when gpsd is not installed or would not serve.
struct GpsdFigures {
    double cpuSeconds = 0;
    uint64_t idleRssKb = 0, servingRssKb = 0;
    ClientsReport clients;
};

bool RunGpsd(int seconds, GpsdFigures* figures) {
    if (access(kGpsd, X_OK) != 0) {
        std::printf("gpsd: skipped, %s is not installed (apt-get install gpsd)\n", kGpsd);
        return false;
    }
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname(master) == nullptr) {
        std::printf("gpsd: skipped, no pseudo-terminal to feed it\n");
        return false;
    }
    const std::string device = ptsname(master);
    const int port = FreeTcpPort();
    RunningChildProcess gpsd({kGpsd, "-N", "-n", "-b", "-S", std::to_string(port), device}, "/dev/null");
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
    while (gpsd.Started() && !Listens(port) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!gpsd.Started() || !Listens(port)) {
        std::printf("gpsd: skipped, it did not listen on port %d\n", port);
        close(master);
        return false;
    }
    Clients clients(port);
    // Idle with the receiver: its port open, nothing yet read from it.
    figures->idleRssKb = StatusKb("VmRSS:", std::to_string(gpsd.Pid()));
    const double cpuStart = ProcessCpuSeconds(gpsd.Pid());
    Run(seconds, nullptr, nullptr, master);
    // gpsd reports an epoch once the next one begins, or the line is quiet: the last gets there.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    figures->cpuSeconds = ProcessCpuSeconds(gpsd.Pid()) - cpuStart;
    figures->servingRssKb = StatusKb("VmRSS:", std::to_string(gpsd.Pid()));
    gpsd.Signal(SIGTERM);
    gpsd.Wait(10000);
    close(master);
    figures->clients = clients.Collect();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    std::printf("%d s at %d Hz (PVT1B, MEAS1B of 12 satellites on L1 and L2, CHNLSTATUS1B)\n", seconds,
                1000 / kPeriodMs);
    const double alone = Run(seconds, nullptr, nullptr);

    GpsdServer server([] { return int64_t(1'797'410'001'000); });
    server.SetDevice(GpsdDevice{"/dev/ttyUSB0", "Tessa binary", 1'797'409'000'000, 115200, 'N', std::nullopt});
    std::string error;
    if (!server.Start({"127.0.0.1", 0}, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Clients clients(server.Port());
    while (server.Watchers() < kClients) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<int64_t> pvtReads;
    const double served = Run(seconds, &server, &pvtReads);
    // Every TPV on its way reaches the clients before the server closes them.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const StreamShareStatus status = server.Snapshot();
    server.Stop();
    const ClientsReport ours = clients.Collect();

    std::vector<double> latencyMs;
    int complete = 0;
    for (const std::vector<int64_t>& arrivals : ours.tpvArrivals) {
        complete += arrivals.size() == pvtReads.size() ? 1 : 0;
        for (size_t k = 0; k < std::min(arrivals.size(), pvtReads.size()); ++k)
            latencyMs.push_back(double(arrivals[k] - pvtReads[k]) * 1e-6);
    }

    std::printf("receiving alone: %.2f s CPU = %.2f %% of a core\n", alone, 100.0 * alone / seconds);
    std::printf("with gpsd and %d watching clients: %.2f s CPU = %.2f %% of a core\n", kClients, served,
                100.0 * served / seconds);
    std::printf("gpsd's share: %.2f %% of a core (target under 1 %%)\n", 100.0 * (served - alone) / seconds);
    std::printf("clients with every TPV: %d of %d (%zu TPVs each); dropped clients: %llu\n", complete,
                kClients, pvtReads.size(), static_cast<unsigned long long>(status.clientsDropped));
    std::printf(
        "position frame read to TPV on a client's socket: median %.3f ms, 99%% %.3f ms, worst %.3f ms "
        "(target median under 5 ms)\n",
        Percentile(latencyMs, 0.5), Percentile(latencyMs, 0.99),
        latencyMs.empty() ? 0.0 : *std::max_element(latencyMs.begin(), latencyMs.end()));
    const auto oursPerEpoch = BytesPerEpoch(ours);
    PrintBytesPerEpoch("ours", oursPerEpoch);

    GpsdFigures gpsd;
    if (RunGpsd(seconds, &gpsd)) {
        const auto gpsdPerEpoch = BytesPerEpoch(gpsd.clients);
        size_t tpvs = 0;
        for (const std::vector<int64_t>& arrivals : gpsd.clients.tpvArrivals) tpvs += arrivals.size();
        std::printf("Debian's gpsd on the same epochs (NMEA and RXM-RAWX): %.2f s CPU = %.2f %% of a core (ours/gpsd %.2f); "
                    "RSS %llu kB idle with the receiver, %llu kB serving; %zu TPVs to %d clients\n",
                    gpsd.cpuSeconds, 100.0 * gpsd.cpuSeconds / seconds,
                    gpsd.cpuSeconds > 0 ? (served - alone) / gpsd.cpuSeconds : 0.0,
                    static_cast<unsigned long long>(gpsd.idleRssKb),
                    static_cast<unsigned long long>(gpsd.servingRssKb), tpvs, kClients);
        PrintBytesPerEpoch("gpsd", gpsdPerEpoch);
        const double gpsdTotal = gpsdPerEpoch.back();
        const double oursWithoutRaw = oursPerEpoch.back() - oursPerEpoch[3];
        const double gpsdWithoutRaw = gpsdTotal - gpsdPerEpoch[3];
        std::printf("bytes ours/gpsd: %.2f (target at most 1.5); without RAW: %.2f\n",
                    gpsdTotal > 0 ? oursPerEpoch.back() / gpsdTotal : 0.0,
                    gpsdWithoutRaw > 0 ? oursWithoutRaw / gpsdWithoutRaw : 0.0);
    }
    return complete == kClients ? 0 : 1;
}
