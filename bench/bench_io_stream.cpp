// Timed end-to-end run of the receive path: a mixed receiver stream (binary frames, replies,
// NMEA sentences and line noise) goes from a pseudo-terminal (through the COM port, or the
// polling port for "poll") or a loopback TCP peer through a real device, the I/O manager and the
// configurator into a log file and a counting window on the owning thread. Prints bytes in and
// out, frames lost, router drops, the most messages the window had pending when the owning thread
// took them, peak memory and CPU per MB.
// Usage: bench_io_stream [seconds per run, default 60] [pty92k | pty | poll | tcp | all]

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "bench/ProcessUsage.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "flexio/FlexIOMessages.h"
#include "platform/QueueMessageRouter.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/InputSubscriptions.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kChannel = CQZTFlexIOConfigurator::kReceiverChannel;

// What the source wrote, by kind.
struct SourceCounts {
    uint64_t bytes = 0;
    uint64_t frames = 0;
    uint64_t replies = 0;
    uint64_t sentences = 0;
};

// One block of the mixed stream: frames of two sizes, a reply, an NMEA sentence and noise
// (bytes that start nothing a framer looks for).
std::string MixedBlock(uint32_t sequence, SourceCounts* counts) {
    std::string block = "~noise#\x01\x7f\xfe" + std::to_string(sequence) + "\r\n";
    for (int i = 0; i < 10; ++i) {
        const FrameHeader header{2200, sequence * 1000 + uint32_t(i) * 100, 0, 3};
        block += BuildFrame(i % 3 == 0 ? "[CHNLSTATUS1B]" : "[PVT1B]", header, std::string(i % 3 == 0 ? 300 : 91, 'p'));
        ++counts->frames;
    }
    block += "[OK]OUTPUT\r\n";
    ++counts->replies;
    block += BuildNmeaSentence("GPGGA,120000.00,4656.88,N,00726.60,E,1,08,1.0,500.0,M,47.0,M,,");
    ++counts->sentences;
    return block;
}

class CountingWindow : public MessageTarget {
  public:
    intptr_t OnWindowMessage(WindowMessage& msg) override {
        if (msg.id == WM_FLEXIO_CONNECTION && msg.lParam == FLEXIO_ETHERNET_OPENED) linkUp = true;
        if (msg.id != WM_FLEXIO_PACKET) return 0;
        const auto* packet = dynamic_cast<const CQZTFlexIOPacket*>(msg.payload.get());
        if (packet == nullptr) return 1;
        bytes += packet->GetLength();
        const std::string name = packet->GetName();
        if (name == "[PVT1B]" || name == "[CHNLSTATUS1B]") ++frames;
        if (name == "[OK]") ++replies;
        if (name == "$GPGGA") ++sentences;
        return 1;
    }
    uint64_t bytes = 0, frames = 0, replies = 0, sentences = 0;
    bool linkUp = false;
};

// Writes the stream to fd until stopped, at bytesPerSecond (0: as fast as the reader takes it).
void Feed(int fd, uint64_t bytesPerSecond, const std::atomic<bool>& stop, SourceCounts* counts) {
    const Clock::time_point start = Clock::now();
    for (uint32_t sequence = 0; !stop; ++sequence) {
        if (bytesPerSecond != 0) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            if (double(counts->bytes) > elapsed * double(bytesPerSecond)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                --sequence;
                continue;
            }
        }
        const std::string block = MixedBlock(sequence, counts);
        for (size_t done = 0; done < block.size();) {
            const ssize_t n = write(fd, block.data() + done, block.size() - done);
            if (n < 0) return;
            done += size_t(n);
        }
        counts->bytes += block.size();
    }
}

struct Run {
    const char* name;
    bool tcp;
    uint64_t bytesPerSecond;
    bool pollingPort = false;
};

int Stream(const Run& run, int seconds) {
    // Peak memory is measured per run.
    std::ofstream("/proc/self/clear_refs") << "5";
    QueueMessageRouter router;
    CountingWindow window;
    const WindowHandle handle = router.Register(&window);
    const std::string logPath = (std::filesystem::temp_directory_path() / "bench_io_stream.log").string();
    auto io = std::make_unique<CQZTFlexIOConfigurator>(router, CreateFlexIODevice);
    io->Events().RegisterEventWindow(handle);

    int feedFd = -1, slaveFd = -1, listenFd = -1;
    if (run.tcp) {
        listenFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listenFd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listenFd, 1) != 0 ||
            getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::perror("listen");
            return 1;
        }
        if (!io->Ethernet().Open("127.0.0.1," + std::to_string(ntohs(address.sin_port)) + ",1")) return 1;
        feedFd = accept(listenFd, nullptr, nullptr);
        while (!window.linkUp) {
            if (router.WaitForMessages(100)) router.Drain();
        }
        SubscribeToEthernetInput(*io, "ALL", handle);
    } else {
        char slavePath[256] = {};
        if (openpty(&feedFd, &slaveFd, slavePath, nullptr, nullptr) != 0) {
            std::perror("openpty");
            return 1;
        }
        if (!io->Channel(kChannel).OpenSerialInput(std::string(slavePath) + ",57600,N,ZEPH,0,0",
                                                   !run.pollingPort))
            return 1;
        SubscribeToSerialInput(*io, "ALL", handle, kChannel);
    }
    if (!io->Channel(kChannel).OpenLogFile(logPath + ",0,w,b,ZEPH,0")) return 1;

    SourceCounts sent;
    std::atomic<bool> stop{false};
    const double cpuBefore = CpuSeconds();
    const Clock::time_point start = Clock::now();
    std::atomic<bool> feederDone{false};
    std::thread feeder([&] {
        Feed(feedFd, run.bytesPerSecond, stop, &sent);
        feederDone = true;
    });
    uint64_t peakRssKb = 0;
    // One window: what a drain takes is what the window had pending.
    size_t mostTaken = 0;
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        if (router.WaitForMessages(50)) mostTaken = std::max(mostTaken, router.Drain());
        peakRssKb = std::max(peakRssKb, StatusKb("VmRSS:"));
    }
    stop = true;
    // The feeder may be in a write that only ends once the window is drained and the worker reads on.
    while (!feederDone) {
        if (router.WaitForMessages(50)) mostTaken = std::max(mostTaken, router.Drain());
    }
    feeder.join();
    const double fed = std::chrono::duration<double>(Clock::now() - start).count();
    // Let the pipeline empty: the window has everything once nothing new came for a second.
    for (Clock::time_point quiet = Clock::now(); Clock::now() - quiet < std::chrono::seconds(1);) {
        if (router.WaitForMessages(100) && router.Drain() > 0) quiet = Clock::now();
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds() - cpuBefore;
    const uint64_t dropped = router.DroppedCount();
    // Closing writes what the devices still hold to the log.
    io.reset();
    const uint64_t logged = std::filesystem::file_size(logPath);
    router.Unregister(handle);
    if (feedFd >= 0) close(feedFd);
    if (slaveFd >= 0) close(slaveFd);
    if (listenFd >= 0) close(listenFd);
    std::filesystem::remove(logPath);

    const double mb = double(sent.bytes) / 1e6;
    std::printf("%-7s %5.1f s  in %11llu B (%7.3f MB/s)  log %11llu B  window %11llu B\n", run.name, elapsed,
                (unsigned long long)sent.bytes, mb / fed, (unsigned long long)logged,
                (unsigned long long)window.bytes);
    std::printf("        frames lost %lld of %llu, replies lost %lld, sentences lost %lld, router drops %llu\n",
                (long long)(sent.frames - window.frames), (unsigned long long)sent.frames,
                (long long)(sent.replies - window.replies), (long long)(sent.sentences - window.sentences),
                (unsigned long long)dropped);
    std::printf("        most pending for the window at a drain %zu (cap %zu)\n", mostTaken,
                MessageRouter::kMaxPendingPerWindow);
    std::printf("        peak memory VmHWM %llu kB (VmRSS max %llu kB), CPU %.3f s per MB\n",
                (unsigned long long)StatusKb("VmHWM:"), (unsigned long long)peakRssKb, mb > 0 ? cpu / mb : 0.0);
    std::fflush(stdout);
    return logged == sent.bytes && window.bytes == sent.bytes ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const std::string which = argc > 2 ? argv[2] : "all";
    const Run runs[] = {
        {"pty92k", false, 92 * 1024}, {"pty", false, 0}, {"poll", false, 0, true}, {"tcp", true, 0}};
    int result = 0;
    for (const Run& run : runs) {
        if (which == "all" || which == run.name) result |= Stream(run, seconds > 0 ? seconds : 60);
    }
    return result;
}
