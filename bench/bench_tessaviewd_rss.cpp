// tessaviewd's memory over an hour of the receiver at full rate, in a few minutes: tessasim (a
// child process) streams position, measurements of a full sky, channel status and NMEA at 20 Hz,
// the most the receiver sends, each epoch moving the receiver's time SPEED x 50 ms on, so an hour
// of receiver time (its roll-overs, its time-keyed state) passes in 3600 / SPEED seconds; the
// service logs it all, feeds the receiver the test caster's corrections (a 200-byte frame every
// 100 ms) and serves 10 gpsd clients watching JSON.
//
// Usage: bench_tessaviewd_rss [SPEED [TESSAVIEWD...]]   (default 20: three minutes; this build's
// tessaviewd). Several services (another build's, to compare) run side by side, each on its own
// simulated receiver from this build, its own mountpoint of the one caster and its own clients.
// Prints the service's resident memory once it logs the receiver's frames and before any client
// joins (idle with a receiver; target under 10 MB), then every five receiver minutes, its CPU, the slope of
// a line fitted through the second half (kB per receiver hour; flat is a few kB either way), the frames logged,
// the corrections that reached the receiver and the gpsd clients' reports, with their bytes per
// epoch and client by report.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/ProcessUsage.h"
#include "tests/ntrip/Rtcm3TestFrames.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/ShareTestClient.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/supportnet/TestNtripCaster.h"

namespace {

using WallClock = std::chrono::steady_clock;

constexpr int kGpsdClients = 10;
constexpr double kEpochS = 0.05;
constexpr int kReceiverMinutesPerSample = 5;
constexpr int kCorrectionPeriodMs = 100;
const char* const kOutputs[] = {"PVT1B", "MEAS1B", "CHNLSTATUS1B", "NMEAGGA", "NMEARMC", "NMEAGSA"};

// Least-squares slope of y over x.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
    const double n = double(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double denominator = n * sxx - sx * sx;
    return denominator == 0 ? 0 : (n * sxy - sx * sy) / denominator;
}

// One service under measurement, with its own receiver, log folder, mountpoint and clients.
struct ServiceRun {
    ServiceRun(std::string binaryPath, std::string mountName)
        : binary(std::move(binaryPath)), mount(std::move(mountName)) {}

    std::string binary;
    std::string mount;
    std::unique_ptr<RunningChildProcess> receiver;
    std::unique_ptr<TempDirectory> logs;
    std::unique_ptr<RunningChildProcess> service;
    std::vector<std::unique_ptr<ShareTestClient>> clients;
    std::vector<double> receiverHours, rssKb;
    uint64_t idleKb = 0;
    double cpuStart = 0;

    uintmax_t Logged() const {
        uintmax_t bytes = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(logs->Path()))
            if (entry.is_regular_file() && entry.path().filename() != "stderr.txt") bytes += entry.file_size();
        return bytes;
    }
    uint64_t RssKb() const { return StatusKb("VmRSS:", std::to_string(service->Pid())); }
};

// Starts the receiver and the service; false, told on stderr, when either does not come up.
bool StartService(ServiceRun* run, const std::vector<std::string>& simulator, TestNtripCaster& caster,
                  size_t connectedBefore) {
    run->receiver = std::make_unique<RunningChildProcess>(simulator);
    std::string port;
    if (!run->receiver->Started() || !run->receiver->ReadLine(&port, 5000)) {
        std::fprintf(stderr, "tessasim did not start\n");
        return false;
    }
    caster.AddMount(run->mount, "");
    run->logs = std::make_unique<TempDirectory>();
    const int gpsdPort = FreeTcpPort();
    run->service = std::make_unique<RunningChildProcess>(
        std::vector<std::string>{run->binary, "--port", port, "--log", run->logs->Path().string(), "--gpsd",
                                 std::to_string(gpsdPort), "--ntrip",
                                 "ntrip://127.0.0.1:" + std::to_string(caster.Port()) + "/" + run->mount,
                                 "--ntrip-gga", "off"},
        run->logs->PathOf("stderr.txt"));
    if (!run->service->Started() ||
        !WaitUntil([&] { return caster.Connected() == connectedBefore + 1; }, std::chrono::seconds(60))) {
        std::fprintf(stderr, "%s did not connect: %s\n", run->binary.c_str(),
                     ReadFileBytes(run->logs->PathOf("stderr.txt")).c_str());
        return false;
    }
    // Idle with a receiver: its frames reach the log, no client has come.
    if (!WaitUntil([&] { return run->Logged() > 0; }, std::chrono::seconds(60))) {
        std::fprintf(stderr, "%s logged nothing: %s\n", run->binary.c_str(),
                     ReadFileBytes(run->logs->PathOf("stderr.txt")).c_str());
        return false;
    }
    run->idleKb = run->RssKb();
    for (int i = 0; i < kGpsdClients; ++i) {
        run->clients.push_back(std::make_unique<ShareTestClient>(gpsdPort));
        run->clients.back()->Send("?WATCH={\"enable\":true,\"json\":true};\n");
    }
    return true;
}

// Prints what one service did; its exit status once stopped.
int Report(ServiceRun& run, double runSeconds) {
    std::printf("== %s\n", run.binary.c_str());
    std::printf("RSS idle with the receiver: %llu kB (target under 10240 kB)\n",
                static_cast<unsigned long long>(run.idleKb));
    std::printf("RSS (kB) every %d receiver minutes:", kReceiverMinutesPerSample);
    for (const double kb : run.rssKb) std::printf(" %.0f", kb);
    std::printf("\n");
    const double cpuSeconds = ProcessCpuSeconds(run.service->Pid()) - run.cpuStart;
    std::printf("tessaviewd's CPU while serving: %.2f s = %.2f %% of a core\n", cpuSeconds,
                100.0 * cpuSeconds / runSeconds);

    const size_t half = run.receiverHours.size() / 2;
    const double slope =
        Slope(std::vector<double>(run.receiverHours.begin() + long(half), run.receiverHours.end()),
              std::vector<double>(run.rssKb.begin() + long(half), run.rssKb.end()));
    size_t reports = 0, closed = 0;
    // Bytes of each report the clients got, by the line's class.
    const char* const kinds[] = {"TPV", "SKY", "GST", "RAW"};
    double kindBytes[std::size(kinds)] = {};
    for (auto& client : run.clients) {
        const std::string& lines = client->Received();
        for (size_t start = 0, end = lines.find('\n'); end != std::string::npos;
             start = end + 1, end = lines.find('\n', start)) {
            for (size_t k = 0; k < std::size(kinds); ++k) {
                if (lines.compare(start, 10, "{\"class\":\"") != 0 || lines.compare(start + 10, 3, kinds[k]) != 0)
                    continue;
                kindBytes[k] += double(end + 1 - start);
                reports += k == 0 ? 1 : 0;
            }
        }
        closed += client->ClosedByServer() ? 1 : 0;
    }
    double allBytes = 0;
    for (const double bytes : kindBytes) allBytes += bytes;
    const double reported = std::max(1.0, double(reports));
    std::printf("report bytes per epoch and client: %.1f (TPV %.1f, SKY %.1f, GST %.1f, RAW %.1f)\n",
                allBytes / reported, kindBytes[0] / reported, kindBytes[1] / reported,
                kindBytes[2] / reported, kindBytes[3] / reported);
    const double highestKb = run.rssKb.empty() ? 0.0 : *std::max_element(run.rssKb.begin(), run.rssKb.end());
    std::printf("RSS serving: highest %.0f kB\n", highestKb);
    std::printf("slope over the second half: %+.1f kB per receiver hour (%.1f receiver hours in %.0f s)\n",
                slope, run.receiverHours.empty() ? 0.0 : run.receiverHours.back(), runSeconds);
    std::printf("logged %.1f MB; %zu TPV reports to %d gpsd clients (%zu dropped)\n",
                double(run.Logged()) / 1e6, reports, kGpsdClients, closed);
    run.service->Signal(SIGTERM);
    const int status = run.service->Wait(30000);
    run.receiver->CloseInput();
    run.receiver->Wait(5000);
    if (status != 0) std::fprintf(stderr, "%s ended with %d\n", run.binary.c_str(), status);
    return status;
}

}  // namespace

int main(int argc, char* argv[]) {
    const int speed = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const double runSeconds = 3600.0 / speed;
    char period[32];
    std::snprintf(period, sizeof period, "%.2f", kEpochS);
    char epochs[64];
    std::snprintf(epochs, sizeof epochs, "2300,%u,%u", 3u * 86'400'000u + 36'000'000u,
                  unsigned(kEpochS * 1000 * speed));
    std::vector<std::string> simulator = {TESSASIM_BINARY, "--baud",   "any", "--sky",
                                          "full",          "--epochs", epochs};
    for (const char* output : kOutputs)
        simulator.insert(simulator.end(), {"--output", std::string(output) + "," + period});

    std::vector<ServiceRun> runs;
    for (int i = 2; i < argc; ++i) runs.emplace_back(argv[i], "MOUNT" + std::to_string(i));
    if (runs.empty()) runs.emplace_back(TESSAVIEWD_BINARY, "MOUNT");
    TestNtripCaster caster;
    for (size_t i = 0; i < runs.size(); ++i)
        if (!StartService(&runs[i], simulator, caster, i)) return 1;

    const WallClock::time_point begin = WallClock::now();
    for (ServiceRun& run : runs) run.cpuStart = ProcessCpuSeconds(run.service->Pid());
    const auto samplePeriod = std::chrono::duration<double>(kReceiverMinutesPerSample * 60.0 / speed);
    WallClock::time_point nextSample = begin;
    WallClock::time_point nextCorrection = begin;
    int corrections = 0;
    while (WallClock::now() - begin < std::chrono::duration<double>(runSeconds)) {
        const WallClock::time_point now = WallClock::now();
        if (now >= nextSample) {
            for (ServiceRun& run : runs) {
                run.receiverHours.push_back(std::chrono::duration<double>(now - begin).count() * speed / 3600.0);
                run.rssKb.push_back(double(run.RssKb()));
            }
            nextSample += std::chrono::duration_cast<WallClock::duration>(samplePeriod);
        }
        if (now >= nextCorrection) {
            const std::string frame = Rtcm3MessageFrame(1074 + 10 * (corrections % 4), 194);
            for (const ServiceRun& run : runs) caster.AppendToMount(run.mount, frame);
            ++corrections;
            nextCorrection += std::chrono::milliseconds(kCorrectionPeriodMs);
        }
        for (ServiceRun& run : runs)
            for (auto& client : run.clients) client->Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::printf("%d corrections sent to each service\n", corrections);
    int failed = 0;
    for (ServiceRun& run : runs) failed += Report(run, runSeconds) != 0 ? 1 : 0;
    return failed == 0 ? 0 : 1;
}
