// Timed run of the web server's live values: a receiver state of 30 satellites with two signals
// each (about as long as the page's state) is published at 20 Hz, first with no server, then with
// the web server and ten browsers' event streams (another process, reading as fast as a browser
// would). Prints the process's CPU in both runs and their difference, the time from a publication
// to its event on a client's socket (median, 99th percentile, worst, over every client), how many
// events each client got and the bytes a client gets per second.
// Usage: bench_web_events [seconds per run, default 60]

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchFigures.h"
#include "bench/LoopbackConnect.h"
#include "bench/ProcessUsage.h"
#include "web/WebEventHub.h"
#include "web/WebServer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPeriodMs = 50;
constexpr int kClients = 10;
constexpr int kSatellites = 30;

int64_t Nanoseconds(Clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// The state's shape: a fix, then the sky with each satellite's signals; seq and t lead, so a
// client reads them without parsing the rest.
std::string StateJson(int seq, int64_t publishedNs) {
    std::string json =
        "{\"seq\":" + std::to_string(seq) + ",\"t\":" + std::to_string(publishedNs) +
        ",\"time\":\"2026-12-17T01:02:03.450Z\",\"ageS\":0.0,\"stale\":false,"
        "\"fix\":{\"mode\":3,\"kind\":\"fixed\",\"lat\":35.123456789,\"lon\":139.123456789,"
        "\"altHAE\":52.123,\"altMSL\":12.456,\"hdop\":0.8,\"vdop\":1.2,\"pdop\":1.44},\"sky\":[";
    for (int i = 0; i < kSatellites; ++i) {
        char satellite[256];
        std::snprintf(
            satellite, sizeof satellite,
            "%s{\"sat\":\"G%02d\",\"system\":\"GPS\",\"prn\":%d,\"az\":%.1f,\"el\":%.1f,\"used\":true,"
            "\"signals\":[{\"code\":\"1C\",\"cn0\":%.1f},{\"code\":\"2W\",\"cn0\":%.1f}]}",
            i ? "," : "", i + 1, i + 1, 12.0 * i, 5.0 + 2.5 * i, 38.0 + 0.3 * i, 31.0 + 0.2 * i);
        json += satellite;
    }
    return json + "]}";
}

class OpenGate : public WebGate {
  public:
    bool Admit(WebRequest&, WebAccess, WebReply*) override { return true; }
    void AddRoutes(WebRoutes&) override {}
};

// One client's stream as it comes: the chunked body's bytes without the chunks' framing.
class Dechunker {
  public:
    // Feeds raw bytes; appends the body's bytes to body.
    void Feed(const char* data, size_t size, std::string* body) {
        raw_.append(data, size);
        if (!headersDone_) {
            const size_t end = raw_.find("\r\n\r\n");
            if (end == std::string::npos) return;
            raw_.erase(0, end + 4);
            headersDone_ = true;
        }
        while (true) {
            if (left_ == 0) {
                const size_t lineEnd = raw_.find("\r\n", skipCrlf_ ? 2 : 0);
                if (lineEnd == std::string::npos) return;
                const size_t start = skipCrlf_ ? 2 : 0;
                left_ = std::strtoul(raw_.substr(start, lineEnd - start).c_str(), nullptr, 16);
                raw_.erase(0, lineEnd + 2);
                skipCrlf_ = true;
                if (left_ == 0) return;
            }
            const size_t take = std::min(left_, raw_.size());
            if (take == 0) return;
            body->append(raw_, 0, take);
            raw_.erase(0, take);
            left_ -= take;
        }
    }

  private:
    std::string raw_;
    bool headersDone_ = false;
    bool skipCrlf_ = false;  // a chunk's data ends in CRLF before the next size line
    size_t left_ = 0;
};

// The clients' process: opens the event streams, says so on ready, then reads them until the
// server closes them and writes, per client, the body bytes it got and each event's delay.
[[noreturn]] void RunClients(int port, int readyFd, int reportFd) {
    std::vector<int> fds;
    const std::string request = "GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nAccept: text/event-stream\r\n\r\n";
    for (int i = 0; i < kClients; ++i) {
        fds.push_back(ConnectLoopback(port, 0, 100));
        if (send(fds.back(), request.data(), request.size(), 0) < 0) _exit(1);
    }
    std::vector<Dechunker> dechunkers(kClients);
    std::vector<std::string> bodies(kClients);
    std::vector<std::vector<int64_t>> delays(kClients);
    std::vector<int64_t> bodyBytes(kClients, 0);
    std::vector<bool> open(kClients, true);
    bool ready = false;
    char buffer[65536];
    while (std::count(open.begin(), open.end(), true) > 0) {
        for (size_t i = 0; i < size_t(kClients); ++i) {
            if (!open[i]) continue;
            const ssize_t n = recv(fds[i], buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0) open[i] = false;
            if (n <= 0) continue;
            const int64_t now = Nanoseconds(Clock::now());
            std::string& body = bodies[i];
            const size_t before = body.size();
            dechunkers[i].Feed(buffer, size_t(n), &body);
            bodyBytes[i] += int64_t(body.size() - before);
            for (size_t end = body.find("\n\n"); end != std::string::npos; end = body.find("\n\n")) {
                const size_t t = body.find(",\"t\":");
                if (t != std::string::npos && t < end)
                    delays[i].push_back(now - std::strtoll(body.c_str() + t + 5, nullptr, 10));
                body.erase(0, end + 2);
            }
        }
        if (!ready &&
            std::all_of(bodyBytes.begin(), bodyBytes.end(), [](int64_t bytes) { return bytes > 0; })) {
            ready = true;
            if (write(readyFd, "r", 1) != 1) _exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    for (size_t i = 0; i < size_t(kClients); ++i) {
        if (write(reportFd, &bodyBytes[i], sizeof(int64_t)) != sizeof(int64_t)) _exit(1);
        const int64_t count = int64_t(delays[i].size());
        if (write(reportFd, &count, sizeof count) != sizeof count) _exit(1);
        const ssize_t size = ssize_t(delays[i].size() * sizeof(int64_t));
        if (write(reportFd, delays[i].data(), size_t(size)) != size) _exit(1);
    }
    _exit(0);
}

// Publishes the state every 50 ms for seconds; the process's CPU seconds and how many were published.
double Run(int seconds, WebEventHub& hub, int* published) {
    const double cpuStart = CpuSeconds();
    const Clock::time_point start = Clock::now();
    *published = 0;
    for (int tick = 0; tick < seconds * 1000 / kPeriodMs; ++tick) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds((tick + 1) * kPeriodMs));
        hub.Publish("state", StateJson(tick, Nanoseconds(Clock::now())));
        ++*published;
    }
    return CpuSeconds() - cpuStart;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    std::printf("%d s at %d Hz, a state of %d satellites (%zu bytes)\n", seconds, 1000 / kPeriodMs,
                kSatellites, StateJson(0, Nanoseconds(Clock::now())).size());
    int published = 0;
    WebEventHub quietHub;
    const double alone = Run(seconds, quietHub, &published);

    WebEventHub hub;
    WebRoutes routes;
    OpenGate gate;
    WebServer server;
    WebServerSettings settings;
    std::string error;
    if (!server.Start(settings, routes, gate, hub, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    int ready[2];
    int report[2];
    if (pipe(ready) != 0 || pipe(report) != 0) return 1;
    const pid_t clients = fork();
    if (clients == 0) {
        close(ready[0]);
        close(report[0]);
        RunClients(server.Port(), ready[1], report[1]);
    }
    close(ready[1]);
    close(report[1]);
    char byte = 0;
    if (read(ready[0], &byte, 1) != 1) return 1;
    const double served = Run(seconds, hub, &published);
    // The last events on their way reach the clients before the server closes them.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    server.Stop();

    std::vector<double> delayMs;
    int complete = 0;
    int64_t allBytes = 0;
    for (int i = 0; i < kClients; ++i) {
        int64_t bytes = 0;
        int64_t count = 0;
        if (!ReadAll(report[0], &bytes, sizeof bytes) || !ReadAll(report[0], &count, sizeof count)) return 1;
        allBytes += bytes;
        std::vector<int64_t> delays(static_cast<size_t>(count));
        if (!ReadAll(report[0], delays.data(), delays.size() * sizeof(int64_t))) return 1;
        // A newcomer first gets the last state published before it came.
        complete += count >= published ? 1 : 0;
        for (const int64_t delay : delays) delayMs.push_back(double(delay) * 1e-6);
    }
    int exitStatus = 0;
    waitpid(clients, &exitStatus, 0);
    close(report[0]);
    close(ready[0]);

    std::printf("publishing alone: %.2f s CPU = %.2f %% of a core\n", alone, 100.0 * alone / seconds);
    std::printf("with the web server and %d event streams: %.2f s CPU = %.2f %% of a core\n", kClients,
                served, 100.0 * served / seconds);
    std::printf("the web server's share: %.2f %% of a core\n", 100.0 * (served - alone) / seconds);
    std::printf("clients with every state: %d of %d (%d published)\n", complete, kClients, published);
    std::printf(
        "publication to event on a client's socket: median %.3f ms, 99%% %.3f ms, worst %.3f ms "
        "(target: under 200 ms)\n",
        Percentile(delayMs, 0.5), Percentile(delayMs, 0.99), Percentile(delayMs, 1.0));
    std::printf("bytes per client: %.1f kB/s\n", double(allBytes) / kClients / seconds / 1024.0);
    return WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0 ? 0 : 1;
}
