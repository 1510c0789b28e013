// Packets per second from a device thread through the I/O manager's queue and worker to three
// subscribed windows, drained on the owning thread; every copy must arrive. The pipeline's own
// back-pressure paces the device (a full queue makes it wait, a window near the router's cap
// makes the worker wait), so the figure is the pipeline's and nothing spins. Also reports the
// owning thread's CPU time per packet.

#include <benchmark/benchmark.h>

#include <time.h>

#include <thread>

#include "flexio/CQZTFlexIO.h"
#include "flexio/FlexIOMessages.h"
#include "platform/QueueMessageRouter.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/FrameWriter.h"

namespace {

class CountingWindow : public MessageTarget {
public:
    intptr_t OnWindowMessage(WindowMessage& msg) override {
        if (msg.id == WM_FLEXIO_PACKET) ++received;
        return 1;
    }
    uint64_t received = 0;
};

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_DispatchToThreeWindows(benchmark::State& state) {
    const int packets = int(state.range(0));
    const std::string frame = BuildFrame("[PVT1B]", {2200, 1000, 0, 0}, std::string(91, 'p'));

    QueueMessageRouter router;
    FakeDevice* input = nullptr;
    FlexIOErrorLog errorLog;
    CQZTFlexIO manager(
        router,
        [&input](int, FlexIOErrorLog& log) {
            auto device = std::make_unique<FakeDevice>(log);
            input = device.get();
            return device;
        },
        errorLog);
    manager.Start();
    int id = 0;
    manager.OpenInputDevice(0, "fake", &id);
    CountingWindow windows[3];
    manager.SubscribeWindow(id, "[PVT1B]", CALLBACK_POST_PACKET, router.Register(&windows[0]));
    manager.SubscribeWindow(id, "ALL", CALLBACK_POST_PACKET, router.Register(&windows[1]));
    manager.SubscribeWindow(id, "[PVT1B]", CALLBACK_POST_PACKET, router.Register(&windows[2]));

    uint64_t expected = 0;
    double ownerCpu = 0;
    for (auto _ : state) {
        std::thread device([&] {
            for (int sent = 0; sent < packets; ++sent) input->Emit(frame, PACKET_ZEPH);
        });
        expected += uint64_t(packets);
        const double cpuBefore = ThreadCpuSeconds();
        while (windows[0].received < expected || windows[1].received < expected || windows[2].received < expected) {
            if (router.WaitForMessages(100)) router.Drain();
        }
        ownerCpu += ThreadCpuSeconds() - cpuBefore;
        device.join();
    }
    if (router.DroppedCount() != 0) state.SkipWithError("packets were dropped");
    const double total = double(state.iterations()) * packets;
    state.SetItemsProcessed(int64_t(total));
    state.counters["owner_cpu_ns_per_packet"] = ownerCpu * 1e9 / total;
}
BENCHMARK(BM_DispatchToThreeWindows)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
