#pragma once
// The caster benchmarks' clients on the loopback: every client slot of a mountpoint but one
// streaming it (half NTRIP 2), drained on threads of their own, and one NTRIP 1 client whose reads
// the benchmark times. Ends the program when the caster does not take them.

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

#include "bench/BenchFigures.h"
#include "bench/LoopbackConnect.h"
#include "caster/CasterServer.h"

class CasterBenchClients {
  public:
    CasterBenchClients(const CasterServer& caster, const std::string& mount) {
        const std::string v1 = "GET /" + mount + " HTTP/1.0\r\n\r\n";
        const std::string v2 = "GET /" + mount + " HTTP/1.1\r\nNtrip-Version: Ntrip/2.0\r\n\r\n";
        for (int i = 1; i < CasterServer::kMaxClients; ++i) {
            fds_.push_back(Connect(caster.Port(), i % 2 ? v2 : v1));
            drains_.emplace_back(Drain, fds_.back(), std::cref(stop_));
        }
        measured_ = Connect(caster.Port(), v1);
        while (caster.Status().mounts.front().clients < CasterServer::kMaxClients)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!ReadExactly(std::string("ICY 200 OK\r\n").size())) {
            std::fprintf(stderr, "the measured client got no answer\n");
            std::exit(1);
        }
    }
    ~CasterBenchClients() {
        stop_ = true;
        for (std::thread& drain : drains_) drain.join();
        for (int fd : fds_) close(fd);
        close(measured_);
    }
    CasterBenchClients(const CasterBenchClients&) = delete;
    CasterBenchClients& operator=(const CasterBenchClients&) = delete;

    // Reads exactly size bytes on the measured client; false when the link ended or stayed quiet
    // too long.
    bool ReadExactly(size_t size) const {
        std::string buffer(size, '\0');
        for (size_t got = 0; got < size;) {
            const ssize_t n = recv(measured_, buffer.data() + got, size - got, 0);
            if (n <= 0) return false;
            got += size_t(n);
        }
        return true;
    }

    // Prints what was timed (median, the given percentile, worst) against the 20 ms target for the
    // median, and the clients the caster dropped; true when the target is met.
    static bool Report(const char* what, const std::vector<double>& latencyMs, int percentile,
                       const CasterServer& caster) {
        const double median = Percentile(latencyMs, 0.5);
        std::printf(
            "%s: median %.3f ms, %dth percentile %.3f ms, worst %.3f ms (target median < 20 ms): %s\n", what,
            median, percentile, Percentile(latencyMs, percentile / 100.0), Percentile(latencyMs, 1.0),
            median < 20 ? "met" : "MISSED");
        std::printf("dropped clients: %llu\n",
                    static_cast<unsigned long long>(caster.Status().clientsDropped));
        return median < 20;
    }

  private:
    static int Connect(int port, const std::string& request) {
        const int fd = ConnectLoopback(port, 0, 200);
        if (send(fd, request.data(), request.size(), 0) != ssize_t(request.size())) {
            perror("send");
            std::exit(1);
        }
        return fd;
    }
    static void Drain(int fd, const std::atomic<bool>& stop) {
        char buffer[65536];
        while (!stop) recv(fd, buffer, sizeof buffer, 0);
    }

    std::atomic<bool> stop_{false};
    std::vector<int> fds_;
    std::vector<std::thread> drains_;
    int measured_ = -1;
};
