// The playback's time scan and jump search over a 100 MB log of one-second epochs: the span
// reads up to the first frame and the last 1 MiB only, the jump bisects by offset. Compare with
// bench_read_from_file, which walks a log of the same size whole.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "playback/LogTimeScan.h"
#include "tests/support/FrameWriter.h"

namespace {

constexpr size_t kLogBytes = 100u << 20;
constexpr uint32_t kFirstSecond = 200'000;

const std::filesystem::path& EpochLog() {
    static const std::filesystem::path path = [] {
        const std::filesystem::path p =
            std::filesystem::temp_directory_path() / "tessaview-bench-timescan.dat";
        FILE* out = std::fopen(p.c_str(), "wb");
        if (out == nullptr) throw std::runtime_error("cannot write the benchmark log");
        size_t written = 0;
        for (uint32_t second = kFirstSecond; written < kLogBytes; ++second) {
            const FrameHeader header{2400, second * 1000, 0, 1};
            const std::string epoch = BuildFrame("[PVT1B]", header, std::string(91, '\0')) +
                                      BuildFrame("[MEAS1B]", header, std::string(900, '[')) +
                                      "[OK]OUTPUT\r\n";
            written += std::fwrite(epoch.data(), 1, epoch.size(), out);
        }
        std::fclose(out);
        return p;
    }();
    return path;
}

void BM_LogTimeSpan(benchmark::State& state) {
    const auto& path = EpochLog();
    for (auto _ : state) {
        FILE* in = std::fopen(path.c_str(), "rb");
        LogTimeScan scan(in, "[PVT1B]");
        LogTimeScan::Span span;
        if (!scan.ScanSpan(&span) || !span.found) state.SkipWithError("no span");
        benchmark::DoNotOptimize(span);
        std::fclose(in);
    }
}
BENCHMARK(BM_LogTimeSpan)->Unit(benchmark::kMillisecond);

void BM_LogJump(benchmark::State& state) {
    const auto& path = EpochLog();
    for (auto _ : state) {
        FILE* in = std::fopen(path.c_str(), "rb");
        LogTimeScan scan(in, "[PVT1B]");
        LogTimeScan::Span span;
        scan.ScanSpan(&span);
        const uint32_t middle = (span.startMs / 1000 + span.endMs / 1000) / 2;
        const LogTimeScan::Jump jump = scan.FindJump(span, middle);
        if (!jump.inWindow) state.SkipWithError("no frame found");
        benchmark::DoNotOptimize(jump);
        std::fclose(in);
    }
}
BENCHMARK(BM_LogJump)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
