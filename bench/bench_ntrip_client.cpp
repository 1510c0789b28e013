// The NTRIP client as users run it: the tessaview program (a child process, offscreen) started
// with --port on the simulated receiver's pseudo-terminal and --ntrip on the test caster, both in
// this process.
//
// Usage: bench_ntrip_client [SECONDS]   (default 60)
// Prints:
//  - the program's CPU time in per cent of one core while connected and idle for SECONDS, then
//    while the caster streams 2 kB/s (a 200-byte frame every 100 ms) for SECONDS; the client's
//    cost is the difference;
//  - the latency from the caster's send to the frame's arrival at the receiver's port (median,
//    90th percentile, largest) over the 2 kB/s run;
//  - the long stream: ten minutes' worth at 2 kB/s (1.2 MB) sent as fast as the caster writes it,
//    checked byte for byte at the receiver, frames whole.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchFigures.h"
#include "bench/ProcessUsage.h"
#include "tests/ntrip/Rtcm3TestFrames.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/supportnet/TestNtripCaster.h"

namespace {

using WallClock = std::chrono::steady_clock;

constexpr int kFramePeriodMs = 100;
constexpr size_t kFrameBytes = 200;  // with the period: 2 kB/s
constexpr int kLongStreamSeconds = 600;

// A frame of kFrameBytes in all, its message number cycling through the MSM4 of four systems.
std::string FrameNumber(int index) { return Rtcm3MessageFrame(1074 + 10 * (index % 4), kFrameBytes - 6); }

}  // namespace

int main(int argc, char* argv[]) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    PtyReceiver receiver;
    TestNtripCaster caster;
    caster.AddMount("MOUNT", "");
    TempDirectory home;
    setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
    RunningChildProcess program({TESSAVIEW_BINARY, "-platform", "offscreen", "--port", receiver.SlavePath(),
                                 "--ntrip", "ntrip://127.0.0.1:" + std::to_string(caster.Port()) + "/MOUNT"});
    if (!program.Started()) {
        std::fprintf(stderr, "tessaview did not start: %s\n", program.Error().c_str());
        return 1;
    }
    if (!WaitUntil([&] { return caster.Connected() == 1; }, std::chrono::seconds(60))) {
        std::fprintf(stderr, "the client did not join the caster\n");
        return 1;
    }
    // Start-up work done: the idle program's own cost first.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double idleStart = ProcessCpuSeconds(program.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double idleCpu = ProcessCpuSeconds(program.Pid()) - idleStart;

    std::vector<double> latenciesMs;
    std::string sent;
    const double streamStart = ProcessCpuSeconds(program.Pid());
    const WallClock::time_point begin = WallClock::now();
    int frames = 0;
    for (WallClock::time_point next = begin; next < begin + std::chrono::seconds(seconds);
         next += std::chrono::milliseconds(kFramePeriodMs)) {
        std::this_thread::sleep_until(next);
        const std::string frame = FrameNumber(frames);
        sent += frame;
        const WallClock::time_point sentAt = WallClock::now();
        caster.AppendToMount("MOUNT", frame);
        ++frames;
        if (!receiver.Protocol().WaitForRtcmFrames(uint64_t(frames), 5000)) {
            std::fprintf(stderr, "frame %d did not arrive within 5 s\n", frames);
            return 1;
        }
        latenciesMs.push_back(std::chrono::duration<double, std::milli>(WallClock::now() - sentAt).count());
    }
    const double streamCpu = ProcessCpuSeconds(program.Pid()) - streamStart;
    const double wall = std::chrono::duration<double>(WallClock::now() - begin).count();

    std::printf("program CPU, connected and idle:  %.3f %% of a core over %d s\n", 100.0 * idleCpu / seconds,
                seconds);
    std::printf("program CPU, 2 kB/s corrections:  %.3f %% of a core over %.0f s\n", 100.0 * streamCpu / wall,
                wall);
    std::printf("the client's share:               %.3f %% of a core\n",
                100.0 * (streamCpu / wall - idleCpu / seconds));
    std::printf(
        "caster send -> receiver's port:   median %.2f ms, 90%% %.2f ms, largest %.2f ms (%zu frames)\n",
        Percentile(latenciesMs, 0.5), Percentile(latenciesMs, 0.9),
        latenciesMs.empty() ? 0.0 : *std::max_element(latenciesMs.begin(), latenciesMs.end()),
        latenciesMs.size());

    // Ten minutes at 2 kB/s, as fast as it goes.
    const int longFrames = kLongStreamSeconds * 1000 / kFramePeriodMs;
    std::string longStream;
    for (int i = 0; i < longFrames; ++i) longStream += FrameNumber(frames + i);
    const WallClock::time_point longBegin = WallClock::now();
    constexpr int kFramesPerAppend = 50;
    for (int i = 0; i < longFrames; i += kFramesPerAppend)
        caster.AppendToMount("MOUNT",
                             longStream.substr(size_t(i) * kFrameBytes, kFramesPerAppend * kFrameBytes));
    const bool arrived = receiver.Protocol().WaitForRtcmFrames(uint64_t(frames + longFrames), 600000);
    const double longSeconds = std::chrono::duration<double>(WallClock::now() - longBegin).count();
    const SimRtcmCounts counts = receiver.Protocol().RtcmCounts();
    const bool exact = counts.wholeFrameBytes == sent + longStream;
    std::printf(
        "long stream: %zu bytes (%d s at 2 kB/s) in %.1f s: %s, %llu whole frames, %llu broken, %s\n",
        longStream.size(), kLongStreamSeconds, longSeconds, arrived ? "all arrived" : "NOT ALL ARRIVED",
        static_cast<unsigned long long>(counts.wholeFrames),
        static_cast<unsigned long long>(counts.brokenFrames), exact ? "byte for byte" : "BYTES DIFFER");
    program.Signal(SIGTERM);
    program.Wait(10000);
    return arrived && exact && counts.brokenFrames == 0 ? 0 : 1;
}
