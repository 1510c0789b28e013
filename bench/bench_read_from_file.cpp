// Scanning throughput of CZephMessageBase::ReadFromFile over a 100 MB log of mixed frames,
// reply lines and NMEA sentences: one class walks the whole log for its own frames.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "message/CZephMessageBase.h"
#include "tests/support/FrameWriter.h"

namespace {

constexpr size_t kLogBytes = 100u << 20;

class HeaderOnlyMessage : public CZephMessageBase {
public:
    explicit HeaderOnlyMessage(const char* name) : CZephMessageBase(name) {}
    bool Decode(const char* frame, int length) override {
        CZephMessageBase::Decode(frame, length);
        return ParseHeader(frame, length, GetFrameName()).Ok();
    }
};

std::string Filler(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 131 + seed * 17) & 0xFF);
    return bytes;
}

const std::filesystem::path& MixedLog() {
    static const std::filesystem::path path = [] {
        const std::filesystem::path p = std::filesystem::temp_directory_path() / "tessaview-bench-mixed.dat";
        FILE* out = std::fopen(p.c_str(), "wb");
        if (out == nullptr) throw std::runtime_error("cannot write the benchmark log");
        size_t written = 0;
        for (uint32_t second = 0; written < kLogBytes; ++second) {
            const FrameHeader header{2200, second * 1000, 0, 1};
            std::string epoch = BuildFrame("[PVT1B]", header, Filler(91, 1)) +
                                BuildFrame("[MEAS1B]", header, Filler(600, 2)) +
                                BuildFrame("[CHNLSTATUS1B]", header, Filler(300, 3)) +
                                "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n" +
                                "[OK]OUTPUT\r\n";
            written += std::fwrite(epoch.data(), 1, epoch.size(), out);
        }
        std::fclose(out);
        return p;
    }();
    return path;
}

void BM_ReadFromFileScan(benchmark::State& state) {
    const auto& path = MixedLog();
    const auto size = std::filesystem::file_size(path);
    size_t frames = 0;
    for (auto _ : state) {
        FILE* in = std::fopen(path.c_str(), "rb");
        HeaderOnlyMessage message("[PVT1B]");
        while (message.ReadFromFile(in, -1) >= 0) ++frames;
        std::fclose(in);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReadFromFileScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
