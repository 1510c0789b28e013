// Reading a day of 1 Hz observations from 10 satellites in RINEX 3.05 (the fixture's real epochs
// repeated with advancing time, converted by our own engine): epochs per second through
// RinexObservationReader for the plain file, its gzip and its Compact RINEX gzipped; the quality
// check reads a day's file in well under its 2 s.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "bench/BenchFixtureLog.h"
#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexReporter.h"
#include "rinexread/RinexObservationReader.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDaySeconds = 86400;
constexpr int kSatellites = 10;

const fs::path& DayLog() {
    static const fs::path path = MakeBenchFixtureLog("day.log", kDaySeconds, kSatellites);
    return path;
}

// The day's observation file in the style, converted once.
fs::path DayFile(bool compact, bool gzip) {
    // Cache keyed by (compact, gzip), so each style is converted at most once per process however
    // many benchmarks ask for it; the folder name comes from the two flags, e.g. compact true and
    // gzip false gives "style10".
    static std::map<std::pair<bool, bool>, fs::path> made;
    const auto found = made.find({compact, gzip});
    if (found != made.end()) return found->second;
    const fs::path folder = BenchWorkFolder() / ("style" + std::to_string(compact) + std::to_string(gzip));
    fs::create_directories(folder);
    RinexJobParams params;
    params.style.rinex305 = true;
    params.style.hatanaka = compact;
    params.style.gzip = gzip;
    params.input = std::fopen(DayLog().c_str(), "rb");
    if (params.input == nullptr) throw std::runtime_error("cannot open the log");
    params.outputDirectory = folder.string() + "/";
    params.inputTitle = "site";
    params.markerName = "BENCH";
    QuietRinexReporter reporter;
    RinexControl control;
    // The engine's result is not examined here; the search below for a "_MO." file decides whether
    // the conversion produced anything, and throws when it did not.
    ConvertLogToRinex(params, reporter, control);
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find("_MO.") != std::string::npos) {
            made[{compact, gzip}] = entry.path();
            return entry.path();
        }
    }
    throw std::runtime_error("the conversion wrote no observation file");
}

// Each iteration opens a fresh reader, so the timed work includes opening the file and any
// decompression, not just parsing epochs.
void ReadDay(benchmark::State& state, bool compact, bool gzip) {
    const fs::path path = DayFile(compact, gzip);
    // Totals over every iteration; the counters below divide these sums rather than a single pass.
    int64_t epochs = 0;
    int64_t signals = 0;
    for (auto _ : state) {
        std::string error;
        std::unique_ptr<RinexObservationReader> reader = RinexObservationReader::Open(path.string(), error);
        if (!reader) {
            state.SkipWithError(error.c_str());
            return;
        }
        RinexObservationEpoch epoch;
        int64_t read = 0;
        // The loop stops when Next returns false; Error() then tells a failure apart from a normal
        // end of file.
        while (reader->Next(epoch)) {
            ++read;
            signals += int64_t(epoch.signals.size());
        }
        if (!reader->Error().empty()) {
            state.SkipWithError(reader->Error().c_str());
            return;
        }
        // A day at 1 Hz is 86400 epochs, so any fewer means the file or its reading stopped short,
        // and the rate would be meaningless.
        if (read < kDaySeconds) {
            state.SkipWithError("the day's file has fewer epochs than a day");
            return;
        }
        epochs += read;
    }
    // kIsRate divides by the measured time: three iterations of 86400 epochs give 259200 epochs
    // over the summed seconds.
    state.counters["epochs_per_s"] = benchmark::Counter(double(epochs), benchmark::Counter::kIsRate);
    state.counters["signals_per_epoch"] = double(signals) / double(epochs);
    state.counters["file_MB"] = double(fs::file_size(path)) / 1e6;
}

void BM_ReadDayRinex305(benchmark::State& state) { ReadDay(state, false, false); }
void BM_ReadDayRinex305Gzip(benchmark::State& state) { ReadDay(state, false, true); }
void BM_ReadDayRinex305CompactGzip(benchmark::State& state) { ReadDay(state, true, true); }

// A fixed three iterations, since each pass reads a whole day's file.
BENCHMARK(BM_ReadDayRinex305)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadDayRinex305Gzip)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadDayRinex305CompactGzip)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
