// Timed run of the sharing server at a receiver's line speed: a producer thread hands it packets
// as the I/O worker would (a 115,200-baud stream, 8 data bits and a stop and start bit, in packets
// every 10 ms), eight clients connect on loopback, seven read and one never does. Prints what each
// reader got against what was produced, when the stalled client was dropped and what it lost, the
// producer's time per packet (median, 99th percentile, worst) and the process's CPU.
// Usage: bench_stream_share [seconds, default 120] [baud, default 115200]

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchFigures.h"
#include "bench/LoopbackConnect.h"
#include "bench/ProcessUsage.h"
#include "streamshare/StreamShareServer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPacketMs = 10;

// Reads until stop is set and nothing more comes.
void Read(int fd, const std::atomic<bool>& stop, std::string* received) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            received->append(buffer, size_t(n));
        } else if (n == 0 || stop) {
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
    const int baud = argc > 2 ? std::atoi(argv[2]) : 115200;
    const double bytesPerPacket = baud / 10.0 * kPacketMs / 1000.0;

    StreamShareServer server;
    std::string error;
    if (!server.Start({}, {}, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    constexpr int kReaders = StreamShareServer::kMaxClients - 1;
    std::atomic<bool> stop{false};
    std::vector<std::string> received(kReaders);
    std::vector<int> fds;
    std::vector<std::thread> readers;
    for (int i = 0; i < kReaders; ++i) {
        fds.push_back(ConnectLoopback(server.Port(), 0, 100));
        readers.emplace_back(Read, fds.back(), std::cref(stop), &received[size_t(i)]);
    }
    const int stalled = ConnectLoopback(server.Port(), 4096, 100);
    while (server.Snapshot().clients.size() < size_t(StreamShareServer::kMaxClients)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::printf("%d s at %d baud (%.0f bytes every %d ms) to %d clients, one of them stalled\n", seconds,
                baud, bytesPerPacket, kPacketMs, StreamShareServer::kMaxClients);
    std::string produced;
    std::vector<double> pushMicros;
    double owed = 0;
    unsigned value = 1;
    double droppedAt = -1;
    const double cpuStart = CpuSeconds();
    const Clock::time_point start = Clock::now();
    for (int tick = 0; tick < seconds * 1000 / kPacketMs; ++tick) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds((tick + 1) * kPacketMs));
        owed += bytesPerPacket;
        std::string packet(size_t(owed), '\0');
        owed -= double(packet.size());
        for (char& c : packet) {
            value = value * 1103515245u + 12345u;
            c = char(value >> 16);
        }
        const Clock::time_point before = Clock::now();
        server.TakeStreamBytes(packet.data(), packet.size());
        pushMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
        produced += packet;
        if (droppedAt < 0 && server.Snapshot().clientsDropped > 0) {
            droppedAt = std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    // The readers (the first clients) take what is still on its way, then the server closes.
    auto readersDone = [&] {
        const StreamShareStatus now = server.Snapshot();
        if (now.clients.size() < size_t(kReaders)) return false;
        for (int i = 0; i < kReaders; ++i) {
            if (now.clients[size_t(i)].bytesSent < produced.size()) return false;
        }
        return true;
    };
    while (!readersDone() && Clock::now() - start < std::chrono::seconds(seconds + 10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const StreamShareStatus status = server.Snapshot();
    const double cpu = CpuSeconds() - cpuStart;
    server.Stop();
    stop = true;
    for (std::thread& reader : readers) reader.join();
    for (int fd : fds) close(fd);
    close(stalled);

    int exact = 0;
    for (const std::string& got : received) exact += got == produced ? 1 : 0;
    std::printf("produced %zu bytes in %zu packets; readers with every byte in order: %d of %d\n",
                produced.size(), pushMicros.size(), exact, kReaders);
    if (droppedAt >= 0) {
        std::printf("stalled client dropped after %.1f s; bytes it lost: %llu\n", droppedAt,
                    static_cast<unsigned long long>(status.bytesDropped));
    } else {
        std::printf("stalled client not dropped yet (its queue holds %zu of %zu bytes)\n",
                    status.clients.empty() ? size_t(0) : size_t(status.clients.back().queuedBytes),
                    StreamShareServer::kClientQueueBytes);
    }
    std::printf("push per packet: median %.1f us, 99%% %.1f us, worst %.1f us\n", Percentile(pushMicros, 0.5),
                Percentile(pushMicros, 0.99), *std::max_element(pushMicros.begin(), pushMicros.end()));
    std::printf("process CPU (server, producer and the seven readers): %.2f s in %d s = %.2f %% of a core\n",
                cpu, seconds, 100.0 * cpu / seconds);
    return exact == kReaders ? 0 : 1;
}
