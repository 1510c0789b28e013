// Dump throughput: the data-parsing worker dumps the MEAS1B or the PVT1B row of a 100 MB log of
// mixed frames and replies to its text file, as the tool does. Items are the frames dumped.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "logtools/dump/DumpWorker.h"
#include "platform/QueueMessageRouter.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PackedMeasPayload.h"
#include "tests/support/PvtPayload.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr size_t kLogBytes = 100u << 20;
constexpr int kSatellites = 12;
constexpr int kPvtRow = 0;
constexpr int kMeasRow = 5;

std::string PositionPayload(uint32_t second) {
    PvtFullValues v;
    v.lat = 37.2095833 + second * 1e-9;
    v.lon = -122.2095833;
    v.ht = 10.5f;
    v.geoidSeparation = -32.1f;
    v.latDev = 0.8f;
    v.lonDev = 0.7f;
    v.htDev = 1.4f;
    v.nDop = 0.9f;
    v.eDop = 0.8f;
    v.uDop = 1.6f;
    v.nVel = 0.01f;
    v.eVel = -0.02f;
    v.uVel = 0.03f;
    v.gpsNumUsedPos = v.gpsNumUsedVel = v.numSatsTracked = kSatellites;
    v.gpsSatsUsedPos = v.gpsSatsUsedVel = 0x0FFF;
    v.navMode = 2;
    return PvtFullPayload(v);
}

std::string MeasurementPayload(uint32_t second) {
    std::vector<LegacyMeasRecord> records;
    for (int i = 0; i < kSatellites; ++i) {
        records.push_back({0x07, uint8_t(i), uint8_t(i + 1), 0, 90, 45, 0,
                           2100000000u + second * 77u + uint32_t(i) * 1000u, int32_t(second * 1301 + i)});
    }
    return LegacyMeasPayload(0, records);
}

struct BenchLog {
    TempDirectory folder;
    std::filesystem::path path = folder.Path() / "day1.dat";
    size_t epochs = 0;

    BenchLog() {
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
    QueueMessageRouter router;
    DumpWorker worker(router, reporter);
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
