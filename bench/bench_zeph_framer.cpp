// Throughput of the receiver stream framer on a mixed stream: binary frames of several sizes,
// reply lines, NMEA sentences and noise, fed in 4096-byte blocks as a device reads them, with
// every packet taken out after each block.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "flexio/CQZTFlexIOZephStreamProc.h"
#include "tests/support/FrameWriter.h"

namespace {

constexpr size_t kStreamBytes = 8u << 20;
constexpr size_t kBlockBytes = 4096;

std::string Filler(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 131 + size_t(seed) * 17) & 0xFF);
    return bytes;
}

// Any byte at all, '[' and '$' included, as line noise gives.
std::string Noise(size_t size, uint32_t& seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    return bytes;
}

const std::string& MixedStream() {
    static const std::string stream = [] {
        std::string s;
        uint32_t seed = 12345;
        for (uint32_t second = 0; s.size() < kStreamBytes; ++second) {
            const FrameHeader header{2200, second * 1000, 0, 1};
            s += BuildFrame("[PVT1B]", header, Filler(91, 1));
            s += BuildFrame("[MEAS1B]", header, Filler(600, 2));
            s += BuildFrame("[CHNLSTATUS1B]", header, Filler(300, 3));
            s += BuildFrame("[EPHB]", header, Filler(1500, 4), true);
            s += BuildNmeaSentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
            s += BuildNmeaSentence("GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
            s += BuildNmeaSentence("PQZTSTA,1,2,3,4");
            s += "[OK]OUTPUT PVT1B 1\r\n";
            s += "[VERSION]ZX 1.2 build 7\r\n";
            s += Noise(64 + second % 128, seed);
        }
        return s;
    }();
    return stream;
}

void BM_ZephFramerMixedStream(benchmark::State& state) {
    const std::string& stream = MixedStream();
    CQZTFlexIOZephStreamProc framer(1);
    CQZTFlexIOPacket packet;
    size_t packets = 0;
    for (auto _ : state) {
        for (size_t at = 0; at < stream.size(); at += kBlockBytes) {
            const size_t n = std::min(kBlockBytes, stream.size() - at);
            if (framer.Feed(stream.data() + at, int(n)) == FLEXIO_PACKETS_READY) {
                while (framer.HasPacket()) {
                    framer.PopPacket(packet);
                    ++packets;
                }
            }
            benchmark::DoNotOptimize(packet.GetData());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
    state.counters["packets"] = benchmark::Counter(double(packets), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ZephFramerMixedStream)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
