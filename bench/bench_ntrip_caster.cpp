// Timed run of our caster: frames pushed into a mountpoint at 20 Hz while every other client slot
// streams it too, half of them NTRIP 2 (chunked). Prints the time from the push to the whole frame
// in one NTRIP 1 client's socket (median, 99th percentile, worst), against the 20 ms target.
// Usage: bench_ntrip_caster [frames, default 400]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/CasterBenchClients.h"
#include "caster/CasterServer.h"
#include "platform/SteadyClock.h"

namespace {

using Wall = std::chrono::steady_clock;
constexpr int kPeriodMs = 50;

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 400;
    SteadyClock clock;
    CasterServer caster(clock);
    CasterSettings settings;
    settings.port = 0;
    CasterMountInfo mount;
    mount.name = "BASE1";
    std::string error;
    if (!caster.Start(settings, &error) || !caster.AddMount(mount, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // An MSM7 frame of about 40 satellites' size; only its length matters here.
    std::string frame(900, '\x55');
    frame[0] = '\xD3';
    std::vector<double> latencyMs;
    {
        const CasterBenchClients clients(caster, "BASE1");
        const Wall::time_point start = Wall::now();
        for (int i = 0; i < frames; ++i) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(i * kPeriodMs));
            const Wall::time_point pushed = Wall::now();
            caster.Push("BASE1", frame);
            if (!clients.ReadExactly(frame.size())) {
                std::fprintf(stderr, "the measured client lost its stream\n");
                return 1;
            }
            latencyMs.push_back(std::chrono::duration<double, std::milli>(Wall::now() - pushed).count());
        }
    }
    std::printf("%d frames of %zu bytes at %d Hz to %d clients\n", frames, frame.size(), 1000 / kPeriodMs,
                CasterServer::kMaxClients);
    return CasterBenchClients::Report("push to client socket", latencyMs, 99, caster) ? 0 : 1;
}
