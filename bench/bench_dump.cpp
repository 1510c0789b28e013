// Dump throughput: the data-parsing worker dumps the MEAS1B or the PVT1B row of a 100 MB log of
// mixed frames and replies to its text file, as the tool does. Items are the frames dumped.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "logtools/dump/DumpWorker.h"
#include "tests/support/FrameWriter.h"

namespace {

constexpr size_t kLogBytes = 100u << 20;
constexpr int kSatellites = 12;
constexpr int kPvtRow = 0;
constexpr int kMeasRow = 5;

std::string PositionPayload(uint32_t second) {
    PayloadBuilder p;
    p.U8(1).U8(0).F64(37.2095833 + second * 1e-9).F64(-122.2095833).F32(10.5f).F32(-32.1f);
    p.F32(0.8f).F32(0.7f).F32(1.4f).F32(0.9f).F32(0.8f).F32(1.6f).F32(0.01f).F32(-0.02f).F32(0.03f);
    p.U8(kSatellites).U32(0x0FFF).U8(kSatellites).U32(0x0FFF).U8(kSatellites).U8(2).U8(0).U16(0).U16(0);
    p.F32(0).F32(0).F32(0);
    return p.Build();
}

// Legacy records: flags, channel, PRN, type, Costas ratio, C/N0, slips, range, phase.
std::string MeasurementPayload(uint32_t second) {
    PayloadBuilder p;
    p.U8(kSatellites).U32(0);
    for (int i = 0; i < kSatellites; ++i) {
        p.U8(0x07).U8(i).U8(i + 1).U8(0).U8(90).U8(45).U8(0);
        p.U32(2100000000u + second * 77u + uint32_t(i) * 1000u).U32(uint32_t(second * 1301 + i));
    }
    return p.Build();
}

struct BenchLog {
    std::filesystem::path folder;
    std::filesystem::path path;
    size_t epochs = 0;

    BenchLog() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessaview-bench-dump-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create the benchmark folder");
        folder = pattern;
        path = folder / "day1.dat";
        FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr) throw std::runtime_error("cannot write the benchmark log");
        size_t written = 0;
        for (uint32_t second = 0; written < kLogBytes; ++second, ++epochs) {
            const FrameHeader header{2200, (345600 + second) * 1000, 0, 1};
            const std::string epoch =
                BuildFrame("[PVT1B]", header, PositionPayload(second)) +
                BuildFrame("[MEAS1B]", header, MeasurementPayload(second)) +
                BuildFrame("[CHNLSTATUS1B]", header, std::string(300, '\x01')) +
                BuildNmeaSentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
                "[OK]OUTPUT\r\n";
            written += std::fwrite(epoch.data(), 1, epoch.size(), out);
        }
        if (std::fclose(out) != 0) throw std::runtime_error("cannot write the benchmark log");
    }
    ~BenchLog() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

const BenchLog& Log() {
    static const BenchLog log;
    return log;
}

class SilentReporter : public DumpReporter {
  public:
    void Progress(int) override {}
    void Status(const std::string&) override {}
    void Notice(const std::string& text) override { notices += text; }
    void ScanSpan(int, const DumpTimeSpan&) override {}
    void Finished() override {}
    std::string notices;
};

void DumpRow(benchmark::State& state, int row) {
    const BenchLog& log = Log();
    SilentReporter reporter;
    DumpWorker worker(reporter);
    for (auto _ : state) {
        DumpJob job;
        job.logPath = log.path;
        job.rows = {row};
        if (worker.StartDump(job) != DumpStartResult::kStarted) {
            state.SkipWithError("the worker did not start");
            return;
        }
        worker.Wait();
    }
    if (!reporter.notices.empty()) state.SkipWithError(reporter.notices.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(log.path)));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(log.epochs));
}

void BM_DumpMeas1b(benchmark::State& state) { DumpRow(state, kMeasRow); }
void BM_DumpPvt1b(benchmark::State& state) { DumpRow(state, kPvtRow); }

BENCHMARK(BM_DumpMeas1b)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DumpPvt1b)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
