// tessaviewd's cost of its web page with the receiver at 20 Hz, side by side in one run: the
// service without --web, with the page served and none open, and with ten pages open (ten
// clients of the events stream, as ten browsers keep one each). tessasim (a child process)
// streams position, measurements of a full sky, channel status and NMEA at 20 Hz; a gpsd client
// watches in each run, and in the last its TPV of each epoch is the reference for how far the
// page's "state" of the same epoch comes behind the receiver.
//
// Usage: bench_web_clients [SECONDS]   (default 20 per run)
// Prints each run's CPU as a share of one core, the ratio of the last to the first, the state
// events each page got and the lag of the page's state behind gpsd's TPV (median, 95th
// percentile, largest).

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchFigures.h"
#include "bench/ProcessUsage.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/ShareTestClient.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

namespace {

using WallClock = std::chrono::steady_clock;

constexpr int kPages = 10;
constexpr double kEpochS = 0.05;
constexpr int kWarmUpS = 3;
const char* const kOutputs[] = {"PVT1B", "MEAS1B", "CHNLSTATUS1B", "NMEAGGA", "NMEARMC", "NMEAGSA"};

struct RunResult {
    double cpuShare = 0;
    size_t statesPerPage = 0;
    std::vector<double> lagMs;
    bool ok = false;
};

// The "time" of each complete line holding marker in the text after *done, with when it came.
void TakeTimes(const std::string& text, size_t* done, const char* marker, WallClock::time_point now,
               std::map<std::string, WallClock::time_point>& arrivals) {
    for (size_t end = text.find('\n', *done); end != std::string::npos; end = text.find('\n', *done)) {
        const std::string line = text.substr(*done, end - *done);
        *done = end + 1;
        if (line.find(marker) == std::string::npos) continue;
        const size_t at = line.find("\"time\":\"");
        if (at == std::string::npos) continue;
        const std::string time = line.substr(at + 8, line.find('"', at + 8) - at - 8);
        arrivals.emplace(time, now);
    }
}

RunResult Run(int pages, bool web, double seconds, const TempDirectory& scratch) {
    RunResult result;
    char period[32];
    std::snprintf(period, sizeof period, "%.2f", kEpochS);
    // Real time on: each epoch 50 ms after the one before, so each has its own time.
    char epochs[64];
    std::snprintf(epochs, sizeof epochs, "2300,%u,%u", 3u * 86'400'000u + 36'000'000u, unsigned(kEpochS * 1000));
    std::vector<std::string> simulator = {TESSASIM_BINARY, "--baud", "any", "--sky", "full", "--epochs", epochs};
    for (const char* output : kOutputs)
        simulator.insert(simulator.end(), {"--output", std::string(output) + "," + period});
    RunningChildProcess receiver(simulator);
    std::string port;
    if (!receiver.Started() || !receiver.ReadLine(&port, 5000)) {
        std::fprintf(stderr, "tessasim did not start\n");
        return result;
    }
    const int gpsdPort = FreeTcpPort();
    const int webPort = FreeTcpPort();
    std::vector<std::string> arguments = {TESSAVIEWD_BINARY, "--port", port, "--gpsd", std::to_string(gpsdPort)};
    if (web) arguments.insert(arguments.end(), {"--web", std::to_string(webPort)});
    RunningChildProcess service(arguments, scratch.PathOf("stderr.txt"));
    ShareTestClient* gpsdClient = nullptr;
    std::unique_ptr<ShareTestClient> gpsd;
    const bool connected = service.Started() && WaitUntil([&] {
        gpsd = std::make_unique<ShareTestClient>(gpsdPort);
        return gpsd->Connected();
    });
    if (!connected) {
        std::fprintf(stderr, "tessaviewd did not start: %s\n", ReadFileBytes(scratch.PathOf("stderr.txt")).c_str());
        return result;
    }
    gpsdClient = gpsd.get();
    gpsdClient->Send("?WATCH={\"enable\":true,\"json\":true};\n");
    std::vector<std::unique_ptr<ShareTestClient>> clients;
    for (int i = 0; i < pages; ++i) {
        // The page's server starts beside the gpsd server's.
        if (!WaitUntil([&] {
                clients.push_back(std::make_unique<ShareTestClient>(webPort));
                if (clients.back()->Connected()) return true;
                clients.pop_back();
                return false;
            })) {
            std::fprintf(stderr, "the web page did not start: %s\n", ReadFileBytes(scratch.PathOf("stderr.txt")).c_str());
            return result;
        }
        clients.back()->Send("GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(webPort) +
                             "\r\nAccept: text/event-stream\r\n\r\n");
    }
    std::map<std::string, WallClock::time_point> tpvAt, stateAt;
    size_t tpvDone = 0, stateDone = 0;
    const auto pump = [&] {
        const WallClock::time_point now = WallClock::now();
        gpsdClient->Pump();
        TakeTimes(gpsdClient->Received(), &tpvDone, "\"class\":\"TPV\"", now, tpvAt);
        for (auto& client : clients) client->Pump();
        if (!clients.empty()) TakeTimes(clients.front()->Received(), &stateDone, "\"link\":", now, stateAt);
    };
    const WallClock::time_point warm = WallClock::now() + std::chrono::seconds(kWarmUpS);
    while (WallClock::now() < warm) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double cpuBefore = ProcessCpuSeconds(service.Pid());
    const WallClock::time_point begin = WallClock::now();
    const size_t statesBefore = stateAt.size();
    while (WallClock::now() - begin < std::chrono::duration<double>(seconds)) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double elapsed = std::chrono::duration<double>(WallClock::now() - begin).count();
    result.cpuShare = (ProcessCpuSeconds(service.Pid()) - cpuBefore) / elapsed;
    result.statesPerPage = stateAt.size() - statesBefore;
    for (const auto& [time, at] : stateAt) {
        const auto tpv = tpvAt.find(time);
        if (tpv != tpvAt.end())
            result.lagMs.push_back(std::chrono::duration<double, std::milli>(at - tpv->second).count());
    }
    std::sort(result.lagMs.begin(), result.lagMs.end());
    service.Signal(SIGTERM);
    result.ok = service.Wait(30000) == 0;
    receiver.CloseInput();
    receiver.Wait(5000);
    return result;
}

}  // namespace

int main(int argc, char* argv[]) {
    const double seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 20;
    TempDirectory scratch;
    const RunResult without = Run(0, false, seconds, scratch);
    const RunResult unopened = Run(0, true, seconds, scratch);
    const RunResult opened = Run(kPages, true, seconds, scratch);
    std::printf("tessaviewd at 20 Hz, %.0f s each:\n", seconds);
    std::printf("  without --web:            %.2f %% of a core\n", without.cpuShare * 100);
    std::printf("  --web, no page open:      %.2f %% of a core\n", unopened.cpuShare * 100);
    std::printf("  --web, %d pages open:     %.2f %% of a core (%.2fx the service without), %.1f states/s per page\n",
                kPages, opened.cpuShare * 100, without.cpuShare > 0 ? opened.cpuShare / without.cpuShare : 0.0,
                double(opened.statesPerPage) / seconds);
    std::printf("  page's state behind gpsd's TPV of the same epoch: median %.1f ms, 95th %.1f ms, largest %.1f ms "
                "(%zu epochs)\n",
                Percentile(opened.lagMs, 0.5), Percentile(opened.lagMs, 0.95),
                opened.lagMs.empty() ? 0.0 : opened.lagMs.back(), opened.lagMs.size());
    return without.ok && unopened.ok && opened.ok ? 0 : 1;
}
