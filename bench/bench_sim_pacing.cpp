// Line rate of the simulated receiver on a pseudo-terminal: half a second's worth of bytes at
// the receiver's speed (baud / 10 bytes per second), timed from the send until the program's
// end has read the last byte. The bytes_per_second counter is what a program sees.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "flexio/SerialPortSettings.h"
#include "tests/sim/PtyReceiver.h"

namespace {

constexpr int kReadTimeoutMs = 5000;

// The program's end: the slave opened raw at baud.
int OpenProgramEnd(const std::string& path, int baud) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios settings{};
    speed_t speed = B0;
    if (fd < 0 || tcgetattr(fd, &settings) != 0 || !SerialPortSettings::BaudToSpeed(uint32_t(baud), &speed)) {
        if (fd >= 0) close(fd);
        return -1;
    }
    cfmakeraw(&settings);
    cfsetspeed(&settings, speed);
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads until count bytes have arrived; false when the line stays quiet too long.
bool ReadAll(int fd, size_t count) {
    char buffer[4096];
    size_t got = 0;
    while (got < count) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, kReadTimeoutMs) <= 0) return false;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) got += size_t(n);
    }
    return true;
}

void BM_PacedStream(benchmark::State& state) {
    const int baud = int(state.range(0));
    PtyReceiver receiver("1", baud);
    const int fd = OpenProgramEnd(receiver.SlavePath(), baud);
    if (fd < 0) {
        state.SkipWithError("cannot open the pseudo-terminal");
        return;
    }
    const std::string bytes(size_t(baud / 10 / 2), 'x');
    for (auto _ : state) {
        receiver.Send(bytes);
        if (!ReadAll(fd, bytes.size())) {
            state.SkipWithError("the stream stopped");
            break;
        }
    }
    close(fd);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["line_bytes_per_second"] = double(baud) / 10.0;
}

BENCHMARK(BM_PacedStream)
    ->Arg(9600)
    ->Arg(57600)
    ->Arg(115200)
    ->Iterations(4)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
