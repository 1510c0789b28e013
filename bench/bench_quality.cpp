// The quality check of a day of 1 Hz data from 10 satellites (the fixture's real epochs repeated
// with advancing time, written as a receiver log), on the caller's thread and so on one core,
// against Obsforge's plain conversion of the same log to RINEX 2.11. The check's target is under
// 2 s for the day.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/BenchFixtureLog.h"
#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexReporter.h"
#include "logtools/rinex/obsforge/ObsforgeRinexPolicy.h"
#include "quality/QualityCheck.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDaySeconds = 86400;
constexpr int kSatellites = 10;
constexpr double kTargetSeconds = 2.0;

fs::path MakeDayLog() { return MakeBenchFixtureLog("day.log", kDaySeconds, kSatellites); }

double g_bestCheck = 0, g_bestConvert = 0;
long g_epochs = 0;

void KeepBest(double& best, double seconds) {
    if (best == 0 || seconds < best) best = seconds;
}

void BM_QualityCheck(benchmark::State& state, const fs::path& log) {
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        QualityReport report;
        std::string error;
        if (!RunQualityCheck({log.string(), {}, 10}, {}, report, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        KeepBest(g_bestCheck, seconds);
        g_epochs = report.epochsPresent;
    }
}

void BM_Convert(benchmark::State& state, const fs::path& log) {
    const fs::path out = BenchWorkFolder() / "rinex";
    fs::create_directories(out);
    for (auto _ : state) {
        RinexJobParams params;
        params.program = ObsforgeRinexProgram();
        params.input = std::fopen(log.c_str(), "rb");
        params.outputDirectory = out.string() + "/";
        params.inputTitle = "day.log";
        params.rinex211 = true;
        QuietRinexReporter reporter;
        RinexControl control;
        const auto begin = std::chrono::steady_clock::now();
        const int result = ConvertLogToRinex(params, reporter, control);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (result != RINEX_RESULT_FILE_DONE) {
            state.SkipWithError("conversion failed");
            return;
        }
        state.SetIterationTime(seconds);
        KeepBest(g_bestConvert, seconds);
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const fs::path log = MakeDayLog();
        benchmark::RegisterBenchmark("QualityCheck/day_1Hz_10sat", BM_QualityCheck, log)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark("ObsforgeConversion/day_1Hz_10sat", BM_Convert, log)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        std::printf(
            "\nlog %.1f MB, %ld epochs: quality check %.3f s (target under %.1f s: %s), "
            "conversion to RINEX 2.11 %.3f s, check / conversion = %.2f\n",
            double(fs::file_size(log)) / 1e6, g_epochs, g_bestCheck, kTargetSeconds,
            g_bestCheck > 0 && g_bestCheck < kTargetSeconds ? "met" : "MISSED", g_bestConvert,
            g_bestConvert > 0 ? g_bestCheck / g_bestConvert : 0.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
