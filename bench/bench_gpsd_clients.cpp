// Timed run of the gpsd server at 20 Hz: each 50 ms the receiver's position, measurements of twelve
// GPS satellites on L1 and L2 and channel status are taken by the receiver model, first alone, then
// with the gpsd server observing the model's state and ten clients (another process) watching its
// JSON. Prints the process's CPU in both runs and their difference, the time from a position
// frame's read to its TPV line on a client's socket (median, 99th percentile, worst, over every
// client) and the bytes a client gets per epoch.
// Usage: bench_gpsd_clients [seconds per run, default 60]

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/LoopbackConnect.h"
#include "bench/ProcessUsage.h"
#include "gpsd/GpsdServer.h"
#include "model/ReceiverModel.h"
#include "tests/support/ChnlStatusPayload.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PackedMeasPayload.h"
#include "tests/support/PvtPayload.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPeriodMs = 50;
constexpr int kClients = 10;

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

// The clients' process: watches JSON on each socket and writes, per client, the bytes of reports it
// got and the steady time at which each TPV line arrived, until the server closes them.
[[noreturn]] void RunClients(int port, int reportFd) {
    std::vector<int> fds;
    for (int i = 0; i < kClients; ++i) {
        fds.push_back(ConnectLoopback(port, 0, 100));
        const std::string watch = "?WATCH={\"enable\":true,\"json\":true};\n";
        if (send(fds.back(), watch.data(), watch.size(), 0) < 0) _exit(1);
    }
    std::vector<std::string> pending(kClients);
    std::vector<std::vector<int64_t>> arrivals(kClients);
    std::vector<int64_t> reportBytes(kClients, 0);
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
                const bool report =
                    lines.rfind("{\"class\":\"TPV\"", 0) == 0 || lines.rfind("{\"class\":\"SKY\"", 0) == 0 ||
                    lines.rfind("{\"class\":\"GST\"", 0) == 0 || lines.rfind("{\"class\":\"RAW\"", 0) == 0;
                if (report) reportBytes[size_t(i)] += int64_t(end + 1);
                lines.erase(0, end + 1);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    for (int i = 0; i < kClients; ++i) {
        const std::vector<int64_t>& client = arrivals[size_t(i)];
        if (write(reportFd, &reportBytes[size_t(i)], sizeof(int64_t)) != sizeof(int64_t)) _exit(1);
        const int64_t count = int64_t(client.size());
        if (write(reportFd, &count, sizeof count) != sizeof count) _exit(1);
        const ssize_t size = ssize_t(client.size() * sizeof(int64_t));
        if (write(reportFd, client.data(), size_t(size)) != size) _exit(1);
    }
    _exit(0);
}

bool ReadAll(int fd, void* into, size_t size) {
    auto* at = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t n = read(fd, at, size);
        if (n <= 0) return false;
        at += n;
        size -= size_t(n);
    }
    return true;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

// Takes an epoch every 50 ms for seconds into a receiver model, which server observes when there
// is one; the steady time of each position frame's read goes to pvtReads. The process's CPU seconds.
double Run(int seconds, GpsdServer* server, std::vector<int64_t>* pvtReads) {
    GlonassChannelTable channels;
    ReceiverModel model(channels);
    if (server != nullptr) model.AddStateObserver(*server);
    const double cpuStart = CpuSeconds();
    const Clock::time_point start = Clock::now();
    for (int tick = 0; tick < seconds * 1000 / kPeriodMs; ++tick) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds((tick + 1) * kPeriodMs));
        for (const Packet& packet : EpochPackets(uint32_t(tick * kPeriodMs))) {
            const Clock::time_point read = Clock::now();
            model.Take(packet.name, 1, 0, packet.bytes.data(), int(packet.bytes.size()));
            if (server != nullptr && packet.name == "[PVT1B]") pvtReads->push_back(Nanoseconds(read));
        }
    }
    return CpuSeconds() - cpuStart;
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
    int report[2];
    if (pipe(report) != 0) return 1;
    const pid_t clients = fork();
    if (clients == 0) {
        close(report[0]);
        RunClients(server.Port(), report[1]);
    }
    close(report[1]);
    while (server.Watchers() < kClients) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<int64_t> pvtReads;
    const double served = Run(seconds, &server, &pvtReads);
    // Every TPV on its way reaches the clients before the server closes them.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const StreamShareStatus status = server.Snapshot();
    server.Stop();

    std::vector<double> latencyMs;
    int complete = 0;
    int64_t allReportBytes = 0;
    for (int i = 0; i < kClients; ++i) {
        int64_t bytes = 0;
        if (!ReadAll(report[0], &bytes, sizeof bytes)) return 1;
        allReportBytes += bytes;
        int64_t count = 0;
        if (!ReadAll(report[0], &count, sizeof count)) return 1;
        std::vector<int64_t> arrivals(static_cast<size_t>(count));
        if (!ReadAll(report[0], arrivals.data(), arrivals.size() * sizeof(int64_t))) return 1;
        complete += arrivals.size() == pvtReads.size() ? 1 : 0;
        for (size_t k = 0; k < std::min(arrivals.size(), pvtReads.size()); ++k)
            latencyMs.push_back(double(arrivals[k] - pvtReads[k]) * 1e-6);
    }
    int exitStatus = 0;
    waitpid(clients, &exitStatus, 0);
    close(report[0]);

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
    std::printf("report bytes (TPV, SKY, GST, RAW) per epoch and client: %.1f\n",
                pvtReads.empty() ? 0.0 : double(allReportBytes) / kClients / double(pvtReads.size()));
    return complete == kClients ? 0 : 1;
}
