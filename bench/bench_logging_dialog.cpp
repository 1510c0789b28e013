// Timed end-to-end run of a logging run: a 921,600-baud receiver stream (92,160 bytes per second
// of position frames once a second and measurement frames between them) goes from a
// pseudo-terminal through the I/O layer into the logging dialog's file, with the dialog
// watching every position frame for GPS midnight. Prints the bytes fed and logged (the difference
// is the loss) and the CPU the program side used, in per cent of one core (the feeding thread's
// own time left out). Usage: bench_logging_dialog [seconds, default 60]

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "logging/DiskLogFileSystem.h"
#include "logging/LoggingSession.h"
#include "platform/SystemLocalClock.h"
#include "logging/qt/CConfigureLoggingDlg.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "flexio/LogFileDevice.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/supportqt/FakeFrame.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint64_t kBytesPerSecond = 921'600 / 10;
constexpr int kBlocksPerSecond = 10;

double Seconds(const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; }

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// One tenth of a second of the stream; the first of each second carries the position frame.
std::string Block(uint32_t index) {
    std::string block;
    if (index % kBlocksPerSecond == 0)
        block = BuildFrame("[PVT1B]", {2300, 300'000 + index / kBlocksPerSecond * 1000, 0, 1},
                           PvtFullPayload(SamplePvtFullValues()));
    const std::string meas =
        BuildFrame("[MEAS1B]", {2300, 300'000 + index * 100, 0, 1}, std::string(900, 'm'));
    while (block.size() + meas.size() <= kBytesPerSecond / kBlocksPerSecond) block += meas;
    block += std::string(kBytesPerSecond / kBlocksPerSecond - block.size(), '~');
    return block;
}

void Feed(int fd, int seconds, std::atomic<uint64_t>& fed, double& feederCpu) {
    const Clock::time_point start = Clock::now();
    for (uint32_t index = 0; index < uint32_t(seconds * kBlocksPerSecond); ++index) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(100 * index));
        const std::string block = Block(index);
        for (size_t done = 0; done < block.size();) {
            const ssize_t n = write(fd, block.data() + done, block.size() - done);
            if (n < 0) return;
            done += size_t(n);
        }
        fed += block.size();
    }
    feederCpu = CpuSeconds(RUSAGE_THREAD);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    CQZTFlexIOConfigurator io(router, CreateFlexIODevice);
    LogFileDevice& receiverLog = io.Log();
    const SystemLocalClock clock;
    FakeFrame frame;
    TestReceiverModel model;
    const ReceiverWindowServices services{router, io.Link(), io.Events(), prompter, model};
    DiskLogFileSystem files;
    FakeRepeatingTimer timer;
    LoggingSession session(services, receiverLog, files, timer, clock);
    CConfigureLoggingDlg dialog(services, session, frame, nullptr);

    int feedFd = -1, slaveFd = -1;
    char slavePath[256] = {};
    if (openpty(&feedFd, &slaveFd, slavePath, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    if (!io.Channel(CQZTFlexIOConfigurator::kReceiverChannel)
             .OpenSerialInput(std::string(slavePath) + ",921600,N,ZEPH,0,0", true))
        return 1;
    router.Router().Drain();
    // The commands the dialog sends are read off the line and dropped.
    std::atomic<bool> done{false};
    std::thread sink([&] {
        char buffer[256];
        while (!done) {
            pollfd line{feedFd, POLLIN, 0};
            if (poll(&line, 1, 50) > 0 && read(feedFd, buffer, sizeof buffer) <= 0) break;
        }
    });

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_logging_dialog";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    dialog.findChild<QLineEdit*>(QStringLiteral("Control1006"))->setText(QStringLiteral("BENCH.DAT"));
    dialog.findChild<QLineEdit*>(QStringLiteral("Control1008"))
        ->setText(QString::fromStdString(folder.string()));
    dialog.findChild<QRadioButton*>(QStringLiteral("Control1218"))->setChecked(true);
    dialog.OnStart();
    timer.Fire();  // the first file, in today's folder
    const std::filesystem::path file = dialog.CurrentFile();
    if (file.empty()) return 1;

    std::atomic<uint64_t> fed{0};
    double feederCpu = 0;
    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    const Clock::time_point start = Clock::now();
    std::thread feeder([&] { Feed(feedFd, seconds, fed, feederCpu); });
    while (Clock::now() - start < std::chrono::seconds(seconds) + std::chrono::milliseconds(500)) {
        router.DrainUntil([] { return false; }, 20);
        app.processEvents();
    }
    feeder.join();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds(RUSAGE_SELF) - cpuBefore - feederCpu;
    dialog.StopLogging();
    for (int tick = 0; tick < 3; ++tick) timer.Fire();
    done = true;
    sink.join();

    // The log also holds the receiver's replies to the preamble; the simulated line has none.
    const uint64_t logged = std::filesystem::file_size(file);
    std::printf("fed %llu bytes in %.1f s (%.0f B/s); logged %llu bytes; lost %lld\n",
                (unsigned long long)fed.load(), wall, double(fed) / wall, (unsigned long long)logged,
                (long long)fed.load() - (long long)logged);
    std::printf("program CPU %.2f s = %.2f %% of one core\n", cpu, 100.0 * cpu / wall);
    std::filesystem::remove_all(folder);
    close(slaveFd);
    close(feedFd);
    return fed == logged ? 0 : 2;
}
