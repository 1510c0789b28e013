// The base's encoding cost: 20 Hz epochs of five systems, 40 satellites with three signals each,
// made into MSM7 (and MSM4) frames by the scheduler as the program runs it. Reports the share of
// one core the encoding takes at 20 Hz (target: under 1 %).

#include <benchmark/benchmark.h>

#include <vector>

#include "base/BaseMessageScheduler.h"
#include "tests/base/FiveSystemSeries.h"
#include "tests/support/FakeClock.h"

namespace {

constexpr int kEpochsPerSecond = 20;
constexpr int kEpochs = 20 * 60;  // a minute
constexpr int kSatellitesPerSystem = 8;

void EncodeMinute(benchmark::State& state, MsmKind kind) {
    const std::vector<ReceiverMeasurements> series =
        ManySatelliteSeries(kEpochs, 1000 / kEpochsPerSecond, kSatellitesPerSystem);
    FakeClock clock;
    GlonassChannelTable glonass;
    BaseMessageSettings settings;
    settings.msm = kind;
    BaseMessageScheduler scheduler(clock, settings);
    scheduler.SetBasePosition(BasePosition::FromGeodetic({47.0, 8.0, 500.0}, 1.0));
    ReceiverState receiver;
    receiver.fix.leapSeconds = kSeriesLeapSeconds;
    size_t bytes = 0;
    size_t epochs = 0;
    for (auto _ : state) {
        for (const ReceiverMeasurements& epoch : series) {
            receiver.measurements = epoch;
            for (const std::string& frame : scheduler.OnMeasurements(receiver, glonass))
                bytes += frame.size();
            clock.Advance(std::chrono::milliseconds(1000 / kEpochsPerSecond));
            ++epochs;
        }
    }
    state.counters["epochs"] = benchmark::Counter(double(epochs), benchmark::Counter::kIsRate);
    state.counters["bytes_per_epoch"] = double(bytes) / double(epochs);
    // CPU time over the stream time encoded, in percent: the inverted rate divides the time taken
    // by the value.
    const double streamSeconds = double(kEpochs) / kEpochsPerSecond * double(state.iterations());
    state.counters["core_percent_at_20Hz"] =
        benchmark::Counter(streamSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EncodeMsm7(benchmark::State& state) { EncodeMinute(state, MsmKind::kMsm7); }
void BM_EncodeMsm4(benchmark::State& state) { EncodeMinute(state, MsmKind::kMsm4); }

BENCHMARK(BM_EncodeMsm7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeMsm4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
