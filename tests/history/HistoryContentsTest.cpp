// The history two long logs record, down to the last bit of every answer the charts can ask for,
// kept as a digest of it: the recorder and the store may get faster, never record otherwise.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "history/HistoryFromLog.h"
#include "tests/sim/SimFullSky.h"
#include "tests/sim/SimMovingFix.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexFixtureLog.h"

namespace {

// Everything a chart can ask of the history, as text: at the finest grid that holds it all and at two
// coarser ones.
class HistoryText {
  public:
    explicit HistoryText(const ReceiverHistory& history) : history_(history) {}

    std::string Dump() {
        const HistoryTime from = *history_.First();
        const HistoryTime to = *history_.Last();
        Line("span %.17g %.17g", from, to);
        for (const int buckets : {1'000'000, 300, 7}) {
            Line("grid %d", buckets);
            for (const HistorySignalKey& key : history_.Signals(from, to)) {
                Line("signal %d %d %s", int(key.system), key.prn, key.code.data());
                for (const SignalQuantity quantity :
                     {SignalQuantity::kCn0DbHz, SignalQuantity::kCodeMinusPhaseM, SignalQuantity::kLockS})
                    Buckets(history_.SignalSeries(key, quantity, from, to, buckets));
                for (const HistorySignalEvent& event : history_.SignalEvents(key, from, to, buckets))
                    Line("event %.17g %d", event.time, int(event.kind));
            }
            for (const HistorySatelliteKey& key : history_.Satellites(from, to)) {
                Line("satellite %d %d", int(key.system), key.prn);
                for (const HistorySkySample& sample : history_.SatelliteTrack(key, from, to, buckets))
                    Line("%.17g %.9g %.9g %.9g", sample.time, sample.azimuthDeg, sample.elevationDeg,
                         double(sample.cn0DbHz.value_or(-1)));
            }
            for (int quantity = 0; quantity <= int(FixQuantity::kClockBiasM); ++quantity) {
                Line("fix %d", quantity);
                Buckets(history_.FixSeries(FixQuantity(quantity), from, to, buckets));
            }
            for (const HistoryFixSample& sample : history_.FixSamples(from, to, buckets))
                Line("%.17g %.17g %.17g %.17g %d", sample.time, sample.eastM, sample.northM, sample.upM,
                     int(sample.kind));
            for (const GnssSystem system : {GnssSystem::kGps, GnssSystem::kGlonass}) {
                Line("used %d", int(system));
                Buckets(history_.SatellitesUsedSeries(system, from, to, buckets));
            }
        }
        if (const auto reference = history_.Reference())
            Line("reference %.17g %.17g %.17g", reference->latitudeDeg, reference->longitudeDeg,
                 reference->heightM);
        return text_;
    }

  private:
    void Buckets(const std::vector<HistoryBucket>& buckets) {
        for (const HistoryBucket& bucket : buckets)
            Line("%.17g %.17g %.9g %.9g %.9g %u", bucket.start, bucket.end, double(bucket.min),
                 double(bucket.max), double(bucket.mean), bucket.count);
    }
    template <typename... Args>
    void Line(const char* format, Args... args) {
        char line[256];
        std::snprintf(line, sizeof line, format, args...);
        text_ += line;
        text_ += '\n';
    }

    const ReceiverHistory& history_;
    std::string text_;
};

uint64_t Fnv1a(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

struct RecordedLog {
    const char* name;
    std::string (*write)(const TempDirectory& dir);
    // The digest of what the history holds of it, and how much that is.
    uint64_t digest;
    size_t signals;
    size_t satellites;
    size_t fixes;
};

void PrintTo(const RecordedLog& log, std::ostream* out) { *out << log.name; }

// The real hour at one epoch a second, repeated past the half hour the finest buckets keep.
std::string RealHourLog(const TempDirectory& dir) {
    FixtureLogOptions options;
    options.intervalSeconds = 1;
    options.repeatToSeconds = 40 * 60;
    const std::string path = dir.PathOf("0759.DAT");
    std::string error;
    EXPECT_TRUE(WriteFixtureLogFile(path, options, &error)) << error;
    return path;
}

// The simulator's full sky with its channel status and its wandering fix, once a second.
std::string SimulatorLog(const TempDirectory& dir) {
    SimulatedReceiverProtocol simulator;
    UseFullSky(simulator);
    simulator.AddOutput("PVT1B", SimMovingFix::kForm, SimMovingFix::PayloadSource());
    std::string bytes;
    for (uint32_t second = 0; second < 40 * 60; ++second) {
        for (const char* output : {"PVT1B", "CHNLSTATUS1B", "MEAS1B"}) {
            // Each frame moves the time on by 100 ms: all three of the same second.
            simulator.SetGpsTime(2250, 345'600'000u + second * 1000u - 100u);
            bytes += simulator.BuildOutput(output);
        }
    }
    return dir.Write("sim.DAT", bytes);
}

class HistoryContentsTest : public testing::TestWithParam<RecordedLog> {};

TEST_P(HistoryContentsTest, ALogRecordsTheSameHistoryBitForBit) {
    TempDirectory dir;
    const std::string path = GetParam().write(dir);
    ReceiverHistory history;
    std::string error;
    ASSERT_TRUE(HistoryFromLog(path, history, {}, error)) << error;
    ASSERT_TRUE(history.First() && history.Last());
    EXPECT_GE(*history.Last() - *history.First(), 40 * 60 - 2);
    EXPECT_EQ(history.Signals(*history.First(), *history.Last()).size(), GetParam().signals);
    EXPECT_EQ(history.Satellites(*history.First(), *history.Last()).size(), GetParam().satellites);
    EXPECT_EQ(history.FixSamples(*history.First(), *history.Last(), 1'000'000).size(), GetParam().fixes);
    const std::string text = HistoryText(history).Dump();
    const uint64_t digest = Fnv1a(text);
    char shown[32];
    std::snprintf(shown, sizeof shown, "0x%016" PRIx64, digest);
    EXPECT_EQ(digest, GetParam().digest)
        << "the history now digests to " << shown << " over " << text.size() << " bytes";
}

const RecordedLog kLogs[] = {
    {"RealHour", RealHourLog, 0x017ec3057e1dc907, 22, 9, 1},
    {"Simulator", SimulatorLog, 0x1a8b3c256b140f22, 40, 20, 600},
};

INSTANTIATE_TEST_SUITE_P(Logs, HistoryContentsTest, testing::ValuesIn(kLogs),
                         [](const testing::TestParamInfo<RecordedLog>& info) { return info.param.name; });

}  // namespace
