// The receiver history over a day: memory of 24 h of 100 signals (40 satellites on two or three
// signals, their places in the sky and a fix a second) against the 64 MB bound, the same hours at
// 20 Hz, the cost of appending an epoch, and the queries a chart's redraw makes over the whole day
// (one series of 1000 buckets, every signal's, the satellites' tracks, the scatter); and a day's
// log read into a history for charts.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/ProcessUsage.h"
#include "history/HistoryFromLog.h"
#include "history/HistoryRecorder.h"
#include "history/ReceiverHistory.h"
#include "tests/support/CountedOperatorNew.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexFixtureLog.h"

namespace {

constexpr HistoryTime kStart = 2300.0 * 604800.0;
constexpr int kSatellites = 40;
constexpr int kSignals = 100;
constexpr double kMemoryBoundBytes = 64.0 * 1024 * 1024;

// Signals 100: every satellite on L1, every other on L2 and L5 in turn, the rest on E5b, till 100.
std::vector<HistorySignalKey> SignalKeys() {
    static const char* const kCodes[] = {"1C", "2W", "5Q", "7Q"};
    std::vector<HistorySignalKey> keys;
    for (int round = 0; int(keys.size()) < kSignals; ++round) {
        for (int s = 0; s < kSatellites && int(keys.size()) < kSignals; ++s) {
            HistorySignalKey key;
            key.system = s < 24 ? GnssSystem::kGps : GnssSystem::kGalileo;
            key.prn = s < 24 ? s + 1 : s - 23;
            key.code = {kCodes[round][0], kCodes[round][1], '\0'};
            keys.push_back(key);
        }
    }
    return keys;
}

class DayOfEpochs {
  public:
    DayOfEpochs() : keys_(SignalKeys()) {
        epoch_.signals.resize(keys_.size());
        for (size_t i = 0; i < keys_.size(); ++i) epoch_.signals[i].key = keys_[i];
        epoch_.satellites.resize(kSatellites);
        for (int s = 0; s < kSatellites; ++s)
            epoch_.satellites[size_t(s)].key = {keys_[size_t(s)].system, keys_[size_t(s)].prn};
        epoch_.fix.emplace();
        epoch_.fix->usedPerSystem = {{GnssSystem::kGps, 12}, {GnssSystem::kGalileo, 8}};
    }

    // The epoch at time t: values that move a little each second, a slip now and then.
    const HistoryEpoch& At(double t) {
        epoch_.time = kStart + t;
        for (size_t i = 0; i < epoch_.signals.size(); ++i) {
            HistoryEpoch::Signal& signal = epoch_.signals[i];
            const double phase = t * 1e-3 + double(i);
            signal.cn0DbHz = float(40 + 8 * std::sin(phase));
            signal.codeMinusPhaseM = 2.1e7 + 0.5 * std::cos(phase * 7);
            signal.lockS = float(std::fmod(t, 3600));
            signal.slip = std::fmod(t + double(i) * 37, 1800) < 0.01;
        }
        for (size_t s = 0; s < epoch_.satellites.size(); ++s) {
            epoch_.satellites[s].azimuthDeg = float(std::fmod(double(s) * 9 + t * 1e-3, 360));
            epoch_.satellites[s].elevationDeg = float(45 + 40 * std::sin(t * 1e-4 + double(s)));
        }
        epoch_.fix->latitudeDeg = 35 + 1e-8 * std::sin(t);
        epoch_.fix->longitudeDeg = 139;
        epoch_.fix->heightM = 50 + 0.01 * std::cos(t);
        epoch_.fix->hdop = 0.8f;
        epoch_.fix->satellitesUsed = 20;
        return epoch_;
    }

    const std::vector<HistorySignalKey>& Keys() const { return keys_; }

  private:
    std::vector<HistorySignalKey> keys_;
    HistoryEpoch epoch_;
};

void Fill(ReceiverHistory& history, DayOfEpochs& epochs, double hours, double rateHz) {
    const auto count = int64_t(hours * 3600 * rateHz);
    for (int64_t i = 0; i < count; ++i) history.Append(epochs.At(double(i) / rateHz));
}

void ReportMemory(benchmark::State& state, const ReceiverHistory& history, uint64_t rssBeforeKb) {
    const double bytes = double(history.MemoryBytes());
    state.counters["held_MB"] = bytes / (1024 * 1024);
    state.counters["rss_growth_MB"] = double(StatusKb("VmRSS:") - rssBeforeKb) / 1024;
    if (bytes > kMemoryBoundBytes) state.SkipWithError("the history holds more than 64 MB");
}

void BM_HistoryMemoryDayAt1Hz(benchmark::State& state) {
    for (auto _ : state) {
        const uint64_t rssBefore = StatusKb("VmRSS:");
        auto history = std::make_unique<ReceiverHistory>();
        DayOfEpochs epochs;
        Fill(*history, epochs, 24, 1);
        ReportMemory(state, *history, rssBefore);
    }
}
BENCHMARK(BM_HistoryMemoryDayAt1Hz)->Unit(benchmark::kSecond)->Iterations(1);

// A fast receiver fills no more buckets: three hours at 20 Hz hold what three hours at 1 Hz do.
void BM_HistoryMemoryThreeHoursAt20Hz(benchmark::State& state) {
    for (auto _ : state) {
        ReceiverHistory slow, fast;
        DayOfEpochs epochs;
        const uint64_t rssBefore = StatusKb("VmRSS:");
        Fill(fast, epochs, 3, 20);
        ReportMemory(state, fast, rssBefore);
        Fill(slow, epochs, 3, 1);
        state.counters["at_1Hz_MB"] = double(slow.MemoryBytes()) / (1024 * 1024);
    }
}
BENCHMARK(BM_HistoryMemoryThreeHoursAt20Hz)->Unit(benchmark::kSecond)->Iterations(1);

// A day in, so every level is full and each append also drops the oldest buckets.
struct FullDay {
    FullDay() { Fill(history, epochs, 24, 1); }
    ReceiverHistory history;
    DayOfEpochs epochs;
};

FullDay& Day() {
    static FullDay day;
    return day;
}

void BM_HistoryAppendEpochOf100Signals(benchmark::State& state) {
    FullDay& day = Day();
    double t = 24 * 3600;
    for (auto _ : state) day.history.Append(day.epochs.At(t++));
    state.SetItemsProcessed(int64_t(state.iterations()) * kSignals);
    state.SetLabel("items: signals");
}
BENCHMARK(BM_HistoryAppendEpochOf100Signals)->Unit(benchmark::kMicrosecond);

void BM_HistoryQueryDayOneSeries1000Buckets(benchmark::State& state) {
    const ReceiverHistory& history = Day().history;
    const HistorySignalKey key = Day().epochs.Keys()[7];
    const HistoryTime last = *history.Last();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            history.SignalSeries(key, SignalQuantity::kCn0DbHz, last - 86400, last, 1000));
}
BENCHMARK(BM_HistoryQueryDayOneSeries1000Buckets)->Unit(benchmark::kMicrosecond);

// What the C/N0 chart asks for each redraw with every signal shown, with their slips and losses.
void BM_HistoryQueryDayEverySignal1000Buckets(benchmark::State& state) {
    const ReceiverHistory& history = Day().history;
    const HistoryTime last = *history.Last();
    for (auto _ : state) {
        for (const HistorySignalKey& key : history.Signals(last - 86400, last)) {
            benchmark::DoNotOptimize(
                history.SignalSeries(key, SignalQuantity::kCn0DbHz, last - 86400, last, 1000));
            benchmark::DoNotOptimize(history.SignalEvents(key, last - 86400, last, 1000));
        }
    }
}
BENCHMARK(BM_HistoryQueryDayEverySignal1000Buckets)->Unit(benchmark::kMillisecond);

// The sky plot's trails and the scatter's points over the day.
void BM_HistoryQueryDayTracksAndScatter(benchmark::State& state) {
    const ReceiverHistory& history = Day().history;
    const HistoryTime last = *history.Last();
    for (auto _ : state) {
        for (const HistorySatelliteKey& key : history.Satellites(last - 86400, last))
            benchmark::DoNotOptimize(history.SatelliteTrack(key, last - 86400, last, 500));
        benchmark::DoNotOptimize(history.FixSamples(last - 86400, last, 2000));
        for (FixQuantity quantity :
             {FixQuantity::kEastM, FixQuantity::kNorthM, FixQuantity::kUpM, FixQuantity::kHdop})
            benchmark::DoNotOptimize(history.FixSeries(quantity, last - 86400, last, 1000));
    }
}
BENCHMARK(BM_HistoryQueryDayTracksAndScatter)->Unit(benchmark::kMillisecond);

// Writes over more memory than the processor's caches hold, as the rest of the program does
// between two epochs of the history.
void EvictCaches() {
    static std::vector<uint64_t> other(size_t(64) * 1024 * 1024 / sizeof(uint64_t));
    for (size_t i = 0; i < other.size(); i += 8) ++other[i];
    benchmark::DoNotOptimize(other.data());
}

// The live recorder's part of each epoch at full rate: the model's state after a 20 Hz epoch of
// twenty satellites on two signals each, their channel status and a fix, taken into the history;
// with cacheCold, the history is out of the caches as each epoch comes (as in the program, whose
// other work between epochs pushes it out).
void RecordEpochsOf40Signals(benchmark::State& state, bool cacheCold) {
    ReceiverState receiver;
    receiver.fix.dimension = FixDimension::k3D;
    receiver.fix.kind = SolutionKind::kAutonomous;
    receiver.fix.latitudeDeg = 46.9;
    receiver.fix.longitudeDeg = 7.4;
    receiver.fix.heightEllipsoidM = 560;
    receiver.fix.satellitesUsed = 20;
    receiver.fix.gpsUsedMask = 0xFFF;
    receiver.fix.glonassUsedMask = 0xFF;
    receiver.fix.hdop = 0.9;
    for (int s = 0; s < 20; ++s) {
        const GnssSystem system = s < 12 ? GnssSystem::kGps : GnssSystem::kGlonass;
        const int prn = s < 12 ? s + 1 : s - 11;
        for (const int type : {0, 2}) {
            SignalMeasurement signal;
            signal.system = system;
            signal.prn = prn;
            signal.measurementType = type;
            ResolveSignal(signal);
            signal.cn0DbHz = 40 + s % 8;
            signal.pseudorangeM = 2.2e7 + s * 1e5;
            signal.carrierPhaseCycles = 1.1e8 + s * 5e5;
            receiver.measurements.bySignal.push_back(signal);
        }
        SkySatellite satellite;
        satellite.system = system;
        satellite.prn = prn;
        satellite.azimuthDeg = s * 18.0;
        satellite.elevationDeg = 10 + s * 4.0;
        satellite.used = true;
        receiver.sky.satellites.push_back(satellite);
    }
    const GlonassChannelTable glonass;
    ReceiverHistory history;
    HistoryRecorder recorder(history, glonass);
    using namespace ReceiverStateChange;
    GpsTime time{345'600'000, 2300};
    const uint64_t allocationsBefore = gProgramAllocations;
    for (auto _ : state) {
        if (cacheCold) {
            state.PauseTiming();
            EvictCaches();
            state.ResumeTiming();
        }
        time.millisecondsOfWeek += 50;
        if (time.millisecondsOfWeek >= 604'800'000) {
            time.millisecondsOfWeek -= 604'800'000;
            ++time.week;
        }
        receiver.fix.gpsTime = receiver.sky.epoch = receiver.measurements.epoch = time;
        for (SignalMeasurement& signal : receiver.measurements.bySignal)
            signal.carrierPhaseCycles = *signal.carrierPhaseCycles + 0.5;
        recorder.OnReceiverEpoch(receiver, {kFix | kMeasurements | kSky, time});
    }
    state.counters["allocations_per_epoch"] =
        double(gProgramAllocations - allocationsBefore) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.SetLabel("items: epochs");
}
void BM_HistoryRecorderEpochOf40Signals(benchmark::State& state) { RecordEpochsOf40Signals(state, false); }
BENCHMARK(BM_HistoryRecorderEpochOf40Signals)->Unit(benchmark::kMicrosecond);

void BM_HistoryRecorderEpochOf40SignalsCacheCold(benchmark::State& state) {
    RecordEpochsOf40Signals(state, true);
}
// A fixed count: the eviction between epochs is not timed, so the library would run it for long.
BENCHMARK(BM_HistoryRecorderEpochOf40SignalsCacheCold)->Unit(benchmark::kMicrosecond)->Iterations(300);

// Opening a day's log for charts: the real hour's epochs cycled over 24 h at 1 Hz (8 satellites on
// two signals, their ephemerides, no channel status, so each epoch's sky comes from the orbits).
void BM_HistoryFromLogOfADay(benchmark::State& state) {
    TempDirectory dir;
    const std::string path = dir.PathOf("day.DAT");
    FixtureLogOptions options;
    options.repeatToSeconds = 24 * 3600;
    options.intervalSeconds = 1;
    std::string error;
    if (!WriteFixtureLogFile(path, options, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        ReceiverHistory history;
        if (!HistoryFromLog(path, history, {}, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.counters["epochs_held_h"] = (*history.Last() - *history.First()) / 3600;
    }
}
BENCHMARK(BM_HistoryFromLogOfADay)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
