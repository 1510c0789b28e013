// Timed run of the base station end to end: the committed receiver log's frames handed to the
// receiver model as the program's UI thread does, its MEAS1B epochs at 20 Hz, the base station
// session encoding them and its caster output serving them, while every other client slot of the
// caster streams too (half NTRIP 2). Prints the time from a MEAS1B frame's arrival at the model to
// the epoch's last RTCM 3 byte read by an NTRIP 1 client on the loopback (median, 95th
// percentile, worst), against the 20 ms target for the median.
// Usage: bench_base_to_caster [epochs, default 400]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "basestation/BaseStationSession.h"
#include "basestation/CasterBaseOutput.h"
#include "bench/CasterBenchClients.h"
#include "caster/CasterServer.h"
#include "logtools/rinex/LogFrameReader.h"
#include "platform/SteadyClock.h"
#include "platform/UniqueFile.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/rinex/RinexGoldenFiles.h"

namespace {

using Wall = std::chrono::steady_clock;
constexpr int kPeriodMs = 50;
constexpr const char* kMount = "BASE";

// What the session sent in its last epoch, counted as it goes to the caster.
class CountingOutput final : public BaseOutput {
  public:
    void Send(const std::vector<std::string>& frames) override {
        for (const std::string& frame : frames) bytes += frame.size();
    }
    BaseOutputStatus Status() const override { return {}; }
    size_t bytes = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int epochs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 400;
    SteadyClock clock;
    FakeRepeatingTimer timer;
    GlonassChannelTable glonass;
    ReceiverModel model(glonass);
    CasterServer caster(clock);
    CasterBaseOutput casterOutput(caster);
    CountingOutput counter;
    BaseStationSession session(model, timer, clock);
    session.AddOutput(&casterOutput);
    session.AddOutput(&counter);
    session.UsePosition(*BasePosition::FromGeodetic({46.95, 7.44, 600.0}, 1.5));

    CasterSettings settings;
    settings.port = 0;
    CasterMountInfo mount;
    mount.name = kMount;
    if (!casterOutput.Start(settings, mount)) {
        std::fprintf(stderr, "%s\n", casterOutput.Status().lastError.c_str());
        return 1;
    }
    const CasterBenchClients clients(caster, kMount);
    std::vector<double> latencyMs;
    size_t bytes = 0;
    std::vector<char> buffer(kLogFrameBufferSize);
    const Wall::time_point start = Wall::now();
    // The log again from its start when it ends: its epochs come round as a new day's would.
    for (int pass = 0; int(latencyMs.size()) < epochs && pass < 1000; ++pass) {
        const UniqueFile log(std::fopen(CommittedFixtureLogPath().c_str(), "rb"));
        if (!log) {
            std::fprintf(stderr, "cannot open %s\n", CommittedFixtureLogPath().c_str());
            return 1;
        }
        for (int length; int(latencyMs.size()) < epochs &&
                         (length = ReadLogFrame(log.get(), buffer.data(), int(buffer.size()))) > 0;) {
            const std::string_view frame(buffer.data(), size_t(length));
            const std::string name(frame.substr(0, frame.find(']') + 1));
            if (name != "[MEAS1B]") {
                model.Take(name, 1, 0, buffer.data(), length);
                continue;
            }
            std::this_thread::sleep_until(start +
                                          std::chrono::milliseconds(int64_t(latencyMs.size()) * kPeriodMs));
            counter.bytes = 0;
            const Wall::time_point arrived = Wall::now();
            model.Take(name, 1, 0, buffer.data(), length);
            if (counter.bytes == 0) continue;  // an epoch the encoder had nothing for
            if (!clients.ReadExactly(counter.bytes)) {
                std::fprintf(stderr, "the measured client lost its stream\n");
                return 1;
            }
            latencyMs.push_back(std::chrono::duration<double, std::milli>(Wall::now() - arrived).count());
            bytes += counter.bytes;
        }
    }
    if (latencyMs.empty()) {
        std::fprintf(stderr, "no MEAS1B epoch made RTCM 3 frames\n");
        return 1;
    }
    std::printf("%zu MEAS1B epochs at %d Hz, %.0f RTCM 3 bytes each on average, to %d caster clients\n",
                latencyMs.size(), 1000 / kPeriodMs, double(bytes) / double(latencyMs.size()),
                CasterServer::kMaxClients);
    return CasterBenchClients::Report("MEAS1B arrival to client socket", latencyMs, 95, caster) ? 0 : 1;
}
