// Decoding throughput of a mixed stream of position, measurement, channel-status and ephemeris
// frames, each decoded by a long-lived object of its class as a view or converter would.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "message/CZephCHNLSTATUS1B.h"
#include "message/CZephEPHEM1B.h"
#include "message/CZephMEAS1B.h"
#include "message/CZephPVT1B.h"
#include "tests/support/FrameWriter.h"

namespace {

constexpr int kSatellites = 12;

std::string MeasurementPayload() {
    PayloadBuilder p;
    p.U8(kSatellites).U32(0);
    for (int i = 0; i < kSatellites; ++i) p.Bytes(std::string(15, char(i + 1)));
    return p.Build();
}

std::string ChannelStatusPayload() {
    PayloadBuilder p;
    p.U8(kSatellites).U8(0).U32(0xFFF).U8(0).U8(0).U32(0);
    for (int i = 0; i < kSatellites; ++i) {
        p.U8(i + 1).U8(0x01).U16(0x5A2D).U8(45).U8(0).U8(1);
        p.U8(i).U8(0x86).U8(26).U8(2).U8(180).U8(45).U8(7).U8(0x3A);
    }
    return p.Build();
}

// One hour at 1 Hz: every epoch a position, measurements and channel status; ephemerides now and then.
std::vector<std::string> MixedStream() {
    std::vector<std::string> frames;
    for (uint32_t second = 0; second < 3600; ++second) {
        const FrameHeader header{2200, second * 1000, 0, 1};
        frames.push_back(BuildFrame("[PVT1B]", header, std::string(91, '\0')));
        frames.push_back(BuildFrame("[MEAS1B]", header, MeasurementPayload()));
        frames.push_back(BuildFrame("[CHNLSTATUS1B]", header, ChannelStatusPayload()));
        if (second % 30 == 0) frames.push_back(BuildFrame("[EPHEM1B]", header, std::string(73, '\0')));
    }
    return frames;
}

void BM_DecodeMixedStream(benchmark::State& state) {
    const std::vector<std::string> frames = MixedStream();
    CZephPVT1B pvt;
    GlonassChannelTable glonassChannels;
    CZephMEAS1B meas(glonassChannels);
    CZephCHNLSTATUS1B status;
    CZephEPHEM1B ephemeris;
    auto decoderOf = [&](const std::string& frame) -> CZephMessageBase& {
        if (frame.compare(0, 7, "[PVT1B]") == 0) return pvt;
        if (frame.compare(0, 8, "[MEAS1B]") == 0) return meas;
        if (frame.compare(0, 9, "[EPHEM1B]") == 0) return ephemeris;
        return status;
    };
    size_t bytes = 0;
    for (const std::string& frame : frames) {
        bytes += frame.size();
        if (!decoderOf(frame).Decode(frame.data(), int(frame.size()))) {
            state.SkipWithError("a fixture frame did not decode");
            return;
        }
    }
    for (auto _ : state) {
        for (const std::string& frame : frames) {
            benchmark::DoNotOptimize(decoderOf(frame).Decode(frame.data(), int(frame.size())));
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(frames.size()));
}
BENCHMARK(BM_DecodeMixedStream)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
