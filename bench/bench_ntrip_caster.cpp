// Timed run of our caster: frames pushed into a mountpoint at 20 Hz while every other client slot
// streams it too, half of them NTRIP 2 (chunked). Prints the time from the push to the whole frame
// in one NTRIP 1 client's socket (median, 99th percentile, worst), against the 20 ms target.
// Usage: bench_ntrip_caster [frames, default 400]

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/LoopbackConnect.h"
#include "caster/CasterServer.h"
#include "platform/SteadyClock.h"

namespace {

using Wall = std::chrono::steady_clock;
constexpr int kPeriodMs = 50;

int Connect(int port, const std::string& request) {
    const int fd = ConnectLoopback(port, 0, 200);
    if (send(fd, request.data(), request.size(), 0) != ssize_t(request.size())) {
        perror("send");
        std::exit(1);
    }
    return fd;
}

// Reads until stop is set.
void Drain(int fd, const std::atomic<bool>& stop) {
    char buffer[65536];
    while (!stop) recv(fd, buffer, sizeof buffer, 0);
}

// Reads exactly size bytes; false when the link ended or stayed quiet too long.
bool ReadExactly(int fd, size_t size) {
    std::string buffer(size, '\0');
    for (size_t got = 0; got < size;) {
        const ssize_t n = recv(fd, buffer.data() + got, size - got, 0);
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 400;
    SteadyClock clock;
    CasterServer caster(clock);
    CasterSettings settings;
    settings.port = 0;
    CasterMountInfo mount;
    mount.name = "BASE1";
    std::string error;
    if (!caster.Start(settings, &error) || !caster.AddMount(mount, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string v1 = "GET /BASE1 HTTP/1.0\r\n\r\n";
    const std::string v2 = "GET /BASE1 HTTP/1.1\r\nNtrip-Version: Ntrip/2.0\r\n\r\n";
    std::atomic<bool> stop{false};
    std::vector<int> fds;
    std::vector<std::thread> others;
    for (int i = 1; i < CasterServer::kMaxClients; ++i) {
        fds.push_back(Connect(caster.Port(), i % 2 ? v2 : v1));
        others.emplace_back(Drain, fds.back(), std::cref(stop));
    }
    const int measured = Connect(caster.Port(), v1);
    while (caster.Status().mounts.front().clients < CasterServer::kMaxClients)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!ReadExactly(measured, std::string("ICY 200 OK\r\n").size())) return 1;

    // An MSM7 frame of about 40 satellites' size; only its length matters here.
    std::string frame(900, '\x55');
    frame[0] = '\xD3';
    std::vector<double> latencyMs;
    const Wall::time_point start = Wall::now();
    for (int i = 0; i < frames; ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(i * kPeriodMs));
        const Wall::time_point pushed = Wall::now();
        caster.Push("BASE1", frame);
        if (!ReadExactly(measured, frame.size())) {
            std::fprintf(stderr, "the measured client lost its stream\n");
            return 1;
        }
        latencyMs.push_back(std::chrono::duration<double, std::milli>(Wall::now() - pushed).count());
    }
    stop = true;
    for (std::thread& other : others) other.join();
    for (int fd : fds) close(fd);
    close(measured);
    const double median = Percentile(latencyMs, 0.5);
    std::printf("%d frames of %zu bytes at %d Hz to %d clients\n", frames, frame.size(), 1000 / kPeriodMs,
                CasterServer::kMaxClients);
    std::printf("push to client socket: median %.3f ms, 99th percentile %.3f ms, worst %.3f ms (target median < 20 ms): %s\n",
                median, Percentile(latencyMs, 0.99), Percentile(latencyMs, 1.0), median < 20 ? "met" : "MISSED");
    std::printf("dropped clients: %llu\n", static_cast<unsigned long long>(caster.Status().clientsDropped));
    return median < 20 ? 0 : 1;
}
