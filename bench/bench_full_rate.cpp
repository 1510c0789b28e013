// Timed end-to-end run of the whole program at full rate: Tessaview's main window with every view
// of the catalog open (offscreen), connected through the connection dialog to tessasim (a child
// process, so its work is not counted) on a pseudo-terminal, which streams at 20 Hz position,
// measurements (twelve GPS and eight GLONASS satellites on L1 and L2), channel status, the
// correction-service satellites and status, and six NMEA sentences, while the logging dialog
// writes everything to files that roll over at GPS midnight.
//
// Usage: bench_full_rate [SECONDS]          the stream in real time for SECONDS (default 60)
//        bench_full_rate --soak [SECONDS]   eight receiver hours in SECONDS (default 600), GPS
//                                           midnight half-way: each 50 ms epoch moves the
//                                           receiver's time 8 h / (20 x SECONDS) on
//        bench_full_rate --charts [SECONDS] first SECONDS without the charts, then the five charts
//                                           open (the one in front turning every second, so each
//                                           draws) for the measured run of SECONDS: the CPU of both
//                                           side by side
// The charts of the receiver's history stay closed unless asked for; the history records either way.
// Prints the program's CPU time in per cent of one core (the log-lag sampler's own left out), and its
// median over the tenths of the run (the soak: over the receiver hours), steadier on a busy machine; the
// longest the UI thread went without looking for events, router drops, peak and start/end memory (the soak:
// memory each receiver hour), bytes the receiver sent against bytes in the log files, how far the log on disk
// trailed the receiver (bytes and time, sampled from a second reader's view of the files), and frames shown
// per second; grabs the main window with each view to /tmp/fullrate-*.png.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/TessaviewParts.h"
#include "app/TessaviewProgram.h"
#include "app/TessaviewServices.h"
#include "bench/BenchFigures.h"
#include "bench/LogLagSampler.h"
#include "bench/ProcessUsage.h"
#include "bench/UiStallMeter.h"
#include "connection/qt/CConfigureCOMPortDlg.h"
#include "logging/qt/CConfigureLoggingDlg.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "frameapi/CatalogIds.h"
#include "frameapi/ViewNavigator.h"
#include "platform/LargeBlocksReturned.h"
#include "platform/MessageRouter.h"
#include "platform/qt/QtProfileStore.h"
#include "shell/CMessageTab.h"
#include "app/TessaviewViews.h"
#include "shell/ViewToolCatalog.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/ScriptedPrompter.h"
#include "views/CMessageViewBase.h"

namespace {

constexpr int kEpochsPerSecond = 20;
// Stalls longer than this are listed one by one.
constexpr double kListedStallMs = 50.0;
constexpr uint16_t kWeek = 2300;
constexpr uint32_t kMsPerHour = 3'600'000;
constexpr uint32_t kMsPerDay = 24 * kMsPerHour;
constexpr uint32_t kSoakHours = 8;
// How often the log on disk is compared with what the receiver sent.
constexpr std::chrono::milliseconds kLagSamplePeriod{100};
// The outputs of the stream; the receiver sends them all at every epoch.
const char* const kOutputs[] = {"PVT1B",   "MEAS1B",  "CHNLSTATUS1B", "HRSATLIST1B", "HRSTATUS1B", "NMEAGGA",
                                "NMEARMC", "NMEAGSA", "NMEAGSV",      "NMEAVTG",     "NMEAZDA"};

struct Targets {
    // The real-time stream, and the soak, whose epochs each move the receiver's time seconds on
    // so that every view shows every epoch.
    static constexpr double kCpuPercent = 5.0;
    static constexpr double kSoakCpuPercent = 15.0;
    static constexpr double kStallMs = 100.0;
    // What was received is in the file within a second.
    static constexpr double kLogLagMs = 1000.0;
    // The five charts open cost at most a tenth more than the run without them.
    static constexpr double kChartsCpuRatio = 1.1;
};

// Runs the event loop until done() or timeoutMs; done()'s last answer.
bool ProcessUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

void ProcessFor(int ms) {
    ProcessUntil([] { return false; }, ms);
}

// The simulated receiver in its own process.
class Receiver {
  public:
    explicit Receiver(const std::string& epochs)
        : child_({TESSASIM_BINARY, "--baud", "any", "--sky", "full", "--epochs", epochs}) {}

    bool Start(std::string* path) { return child_.Started() && child_.ReadLine(path, 5000); }
    // Bytes written to the line so far; -1 when the receiver does not answer. Any thread.
    long long Sent() {
        std::lock_guard lock(queryLock_);
        std::string answer;
        if (!child_.WriteInput("sent\n") || !child_.ReadLine(&answer, 5000) || answer.rfind("sent ", 0) != 0)
            return -1;
        return std::atoll(answer.c_str() + 5);
    }
    // Waits until nothing more was sent for a second; the count then.
    long long SentOnceQuiet() {
        long long last = Sent();
        for (int round = 0; round < 30; ++round) {
            ProcessFor(1000);
            const long long now = Sent();
            if (now == last) return now;
            last = now;
        }
        return -1;
    }
    void Stop() {
        child_.CloseInput();
        child_.Wait(5000);
    }

  private:
    // The lag sampler asks from its own thread.
    std::mutex queryLock_;
    RunningChildProcess child_;
};

// Every view as its menu command or its "Views" item opens it.
// The charts of the receiver's history.
constexpr int kChartViews[] = {ViewId::kChartCn0, ViewId::kChartSkyTrails, ViewId::kChartSkyMap, ViewId::kChartPosition,
                               ViewId::kChartDop};
bool IsChart(int viewId) { return std::find(std::begin(kChartViews), std::end(kChartViews), viewId) != std::end(kChartViews); }

// Every view as its menu command or its "Views" item opens it; the charts only when asked.
std::vector<CMessageViewBase*> OpenEveryView(ViewNavigator& navigator, bool charts) {
    std::vector<CMessageViewBase*> views;
    for (const ViewToolCatalog::Row& row : TessaviewViews::Catalog().Rows()) {
        if (row.kind != ViewToolCatalog::Kind::View || IsChart(row.targetId) != charts) continue;
        navigator.ShowView(row.targetId);
        if (TabbedView* view = navigator.FindView(row.targetId))
            if (auto* base = dynamic_cast<CMessageViewBase*>(view->ViewWidget())) views.push_back(base);
    }
    return views;
}

bool ConnectThroughTheDialog(CConfigureCOMPortDlg* dialog, const std::string& port) {
    if (dialog == nullptr) return false;
    dialog->show();
    qobject_cast<QComboBox*>(dialog->Control(CConfigureCOMPortDlg::kPortList))
        ->setEditText(QString::fromStdString(port));
    // The highest rate the dialog offers; the simulated line carries any rate.
    auto* baud = qobject_cast<QComboBox*>(dialog->Control(CConfigureCOMPortDlg::kBaudList));
    baud->setCurrentIndex(baud->findText(QStringLiteral("115200")));
    qobject_cast<QPushButton*>(dialog->Control(CConfigureCOMPortDlg::kConnect))->click();
    return ProcessUntil([dialog] { return dialog->IsConnected(); }, 15000);
}

CConfigureLoggingDlg* StartLogging(CConfigureLoggingDlg* dialog, const std::filesystem::path& folder) {
    if (dialog == nullptr) return nullptr;
    dialog->show();
    qobject_cast<QLineEdit*>(dialog->Control(CConfigureLoggingDlg::kNameEdit))
        ->setText(QStringLiteral("FULLRATE.DAT"));
    qobject_cast<QLineEdit*>(dialog->Control(CConfigureLoggingDlg::kDirectoryEdit))
        ->setText(QString::fromStdString(folder.string()));
    qobject_cast<QCheckBox*>(dialog->Control(CConfigureLoggingDlg::kRollover))->setChecked(true);
    qobject_cast<QRadioButton*>(dialog->Control(CConfigureLoggingDlg::kRadioGpsTime))->setChecked(true);
    qobject_cast<QPushButton*>(dialog->Control(CConfigureLoggingDlg::kStart))->click();
    return dialog;
}

bool SendToReceiver(CQZTFlexIOConfigurator& io, const std::string& text) {
    return io.Channel(CQZTFlexIOConfigurator::kReceiverChannel).Send().Command(text, 0);
}

// Every log file under folder with its size.
std::vector<std::pair<std::string, uint64_t>> LogFiles(const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, uint64_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.emplace_back(std::filesystem::relative(entry.path(), folder).string(), entry.file_size());
    std::sort(files.begin(), files.end());
    return files;
}

// The receiver time of the last position frame the position view showed, in ms from week 0.
long long LastShownPvtMs(const CMessageViewBase* pvtView) {
    if (pvtView == nullptr) return -1;
    const auto state = pvtView->Throttle().GetState("[PVT1B]");
    if (!state || state->lastWeek < 0) return -1;
    return (long long)state->lastWeek * MessageViewThrottle::kWeekMs + state->lastMs;
}

uint64_t ShownPackets(const std::vector<CMessageViewBase*>& views) {
    uint64_t shown = 0;
    for (const CMessageViewBase* view : views) shown += view->GetShownPacketCount();
    return shown;
}

// Grabs the main window once with each view in front.
void GrabEveryView(QWidget& window, CMessageTab* tabs) {
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        ProcessFor(300);
        QString title = tabs->tabText(i);
        title.replace(QLatin1Char(' '), QLatin1Char('-'));
        title.replace(QLatin1Char('/'), QLatin1Char('-'));
        const QString path = QStringLiteral("/tmp/fullrate-%1-%2.png").arg(i).arg(title);
        if (!window.grab().save(path)) std::printf("could not save %s\n", qPrintable(path));
    }
    tabs->setCurrentIndex(0);
}

const char* Verdict(bool met) { return met ? "ok" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
    bool soak = false;
    bool charts = false;
    int argi = 1;
    if (argi < argc && std::string(argv[argi]) == "--soak") {
        soak = true;
        ++argi;
    } else if (argi < argc && std::string(argv[argi]) == "--charts") {
        charts = true;
        ++argi;
    }
    const int seconds = argi < argc ? std::atoi(argv[argi]) : (soak ? 600 : 60);
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: bench_full_rate [--soak | --charts] [SECONDS]\n");
        return 2;
    }
    // Real time: 50 ms per epoch from mid-morning. Soak: eight hours from 20:00, so GPS midnight
    // falls half-way.
    const uint32_t stepMs =
        soak ? uint32_t(uint64_t(kSoakHours) * kMsPerHour / (uint64_t(seconds) * kEpochsPerSecond))
             : 1000 / kEpochsPerSecond;
    const uint32_t startTowMs =
        soak ? 4 * kMsPerDay - kSoakHours / 2 * kMsPerHour : 3 * kMsPerDay + 10 * kMsPerHour;

    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As tessaview's main does.
    KeepLargeBlocksReturned();
    QApplication qtApp(argc, argv);
    ScriptedPrompter prompter;
    QTemporaryDir dir;
    const std::filesystem::path logFolder = std::filesystem::path(dir.path().toStdString()) / "logs";
    std::filesystem::create_directory(logFolder);

    Receiver receiver(std::to_string(kWeek) + "," + std::to_string(startTowMs) + "," +
                      std::to_string(stepMs));
    std::string port;
    if (!receiver.Start(&port)) {
        std::fprintf(stderr, "tessasim did not start\n");
        return 1;
    }

    TessaviewServices services(prompter);
    CQZTFlexIOConfigurator& io = services.Io();
    TessaviewParts parts(services);
    TessaviewProgram app(services.Windows(), io, parts.Sessions(),
                         std::make_unique<QtProfileStore>(dir.filePath(QStringLiteral("Tessaview.ini"))),
                         &parts);
    if (!app.InitInstance()) return 1;
    const TessaviewParts::FrameWindow frame = parts.MadeFrame();
    QWidget& window = *frame.window;
    ViewNavigator& navigator = *frame.views;
    window.resize(1400, 900);
    std::vector<CMessageViewBase*> views = OpenEveryView(navigator, false);
    const CMessageViewBase* pvtView = nullptr;
    if (TabbedView* view = navigator.FindView(ViewId::kPvt))
        pvtView = dynamic_cast<CMessageViewBase*>(view->ViewWidget());
    ProcessFor(500);

    if (!ConnectThroughTheDialog(parts.ConnectionDialog(), port)) {
        std::fprintf(stderr, "the connection dialog did not connect to %s\n", port.c_str());
        return 1;
    }
    // Everything the receiver sent up to now precedes the log.
    const long long sentBefore = receiver.SentOnceQuiet();
    CConfigureLoggingDlg* logging = StartLogging(parts.LoggingDialog(), logFolder);
    // The first file opens on the dialog's first tick, before any position frame.
    if (logging == nullptr || !ProcessUntil([logging] { return !logging->CurrentFile().empty(); },
                                            2 * LoggingSession::kGpsTimerMs)) {
        std::fprintf(stderr, "logging did not start\n");
        return 1;
    }
    for (const char* output : kOutputs)
        SendToReceiver(io, std::string("[OUTPUT]") + output + ",ONTIME," +
                               std::to_string(1.0 / kEpochsPerSecond) + "\r\n");
    // The views settle on the stream before the measurement.
    ProcessFor(2000);

    // Without the charts, then with them: the same stream, one after the other.
    double cpuPercentWithoutCharts = 0;
    QTimer chartTurn;
    if (charts) {
        const double before = CpuSeconds();
        QElapsedTimer phase;
        QEventLoop withoutCharts;
        QTimer::singleShot(seconds * 1000, &withoutCharts, &QEventLoop::quit);
        phase.start();
        withoutCharts.exec();
        cpuPercentWithoutCharts = 100.0 * (CpuSeconds() - before) / (double(phase.nsecsElapsed()) / 1e9);
        const std::vector<CMessageViewBase*> chartViews = OpenEveryView(navigator, true);
        views.insert(views.end(), chartViews.begin(), chartViews.end());
        // One chart in front at a time, as tabs are; each turn draws it afresh.
        QObject::connect(&chartTurn, &QTimer::timeout, [&frame, chartViews, turn = size_t(0)]() mutable {
            if (chartViews.empty()) return;
            frame.tabs->setCurrentWidget(chartViews[turn++ % chartViews.size()]);
        });
        chartTurn.start(1000);
        ProcessFor(2000);
    }

    // The measured run.
    QElapsedTimer wall;
    UiStallMeter stalls(kListedStallMs);
    // Memory once per receiver hour (soak) or every tenth of the run.
    const int samples = soak ? int(kSoakHours) : 10;
    std::vector<uint64_t> rssKb{StatusKb("VmRSS:")};
    std::vector<long long> shownPvtMs{LastShownPvtMs(pvtView)};
    // The process's CPU time and the wall time at each sample: the CPU of each part of the run.
    std::vector<std::pair<double, double>> cpuAt;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        rssKb.push_back(StatusKb("VmRSS:"));
        shownPvtMs.push_back(LastShownPvtMs(pvtView));
        cpuAt.emplace_back(CpuSeconds(), double(wall.nsecsElapsed()) / 1e9);
    });
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    const uint64_t shownBefore = ShownPackets(views);
    const uint64_t pvtShownBefore = pvtView ? pvtView->GetShownPacketCount() : 0;
    const uint64_t dropsBefore = services.Router().DroppedCount();
    const auto sentSinceLogStart = [&receiver, sentBefore] {
        const long long sent = receiver.Sent();
        return sent < 0 ? -1 : sent - sentBefore;
    };
    LogLagSampler lag(logFolder, sentSinceLogStart, kLagSamplePeriod);
    lag.Start();
    const double cpuBefore = CpuSeconds();
    wall.start();
    cpuAt.emplace_back(cpuBefore, 0.0);
    if (!stalls.Start()) {
        std::fprintf(stderr, "the UI thread's stalls cannot be measured: its event dispatcher is not GLib's\n");
        return 1;
    }
    sampler.start(seconds * 1000 / samples);
    loop.exec();
    stalls.Stop();
    sampler.stop();
    lag.Stop();
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    // The log-lag sampler is the bench's own thread: its time is left out.
    const double cpu = CpuSeconds() - cpuBefore - lag.CpuSeconds();
    const uint64_t shown = ShownPackets(views) - shownBefore;
    const uint64_t pvtShown = (pvtView ? pvtView->GetShownPacketCount() : 0) - pvtShownBefore;
    const uint64_t drops = services.Router().DroppedCount() - dropsBefore;

    GrabEveryView(window, frame.tabs);
    // The stream stops: what it sent last must still reach the disk while the log stays open.
    LogLagSampler tailLag(logFolder, sentSinceLogStart, kLagSamplePeriod);
    tailLag.Start();
    for (const char* output : kOutputs) SendToReceiver(io, std::string("[OUTPUT]") + output + ",OFF\r\n");
    const long long sentAfter = receiver.SentOnceQuiet();
    tailLag.Stop();
    qobject_cast<QPushButton*>(logging->Control(CConfigureLoggingDlg::kStop))->click();
    const bool stopped = ProcessUntil([logging] { return !logging->IsLoggingActive(); }, 10000);
    const std::vector<std::pair<std::string, uint64_t>> files = LogFiles(logFolder);
    uint64_t logged = 0;
    for (const auto& file : files) logged += file.second;
    const long long sent = sentAfter - sentBefore;

    // The figures.
    chartTurn.stop();
    const double cpuPercent = 100.0 * cpu / elapsed;
    const double cpuTarget = soak ? Targets::kSoakCpuPercent : Targets::kCpuPercent;
    const bool chartsMet = !charts || cpuPercent <= Targets::kChartsCpuRatio * cpuPercentWithoutCharts;
    std::printf("%s: %.1f s, receiver epochs every %u ms of receiver time\n", soak ? "soak" : "full rate",
                elapsed, stepMs);
    std::printf(
        "CPU               %6.2f %% of one core (%.2f s; the bench's log-lag sampler's own %.2f s left out)"
        "  [target < %.0f %%: %s]\n",
        cpuPercent, cpu, lag.CpuSeconds(), cpuTarget, Verdict(cpuPercent < cpuTarget));
    // A busy machine makes some parts of the run dearer than others: the median part is the steadier
    // figure. The log-lag sampler's time is taken out of each part in proportion to its length.
    std::vector<double> partPercents;
    for (size_t i = 1; i < cpuAt.size(); ++i) {
        const double partWall = cpuAt[i].second - cpuAt[i - 1].second;
        if (partWall <= 0) continue;
        const double partCpu = cpuAt[i].first - cpuAt[i - 1].first - lag.CpuSeconds() * partWall / elapsed;
        partPercents.push_back(100.0 * partCpu / partWall);
    }
    if (!partPercents.empty()) {
        std::printf("CPU by part       median %.2f %% of one core over %zu parts (", Percentile(partPercents, 0.5),
                    partPercents.size());
        for (size_t i = 0; i < partPercents.size(); ++i) std::printf(i == 0 ? "%.2f" : " %.2f", partPercents[i]);
        std::printf(")\n");
    }
    if (charts)
        std::printf("charts            %6.2f %% of one core with the five charts, %.2f %% without: %.2fx"
                    "  [target <= %.1fx: %s]\n",
                    cpuPercent, cpuPercentWithoutCharts, cpuPercent / cpuPercentWithoutCharts,
                    Targets::kChartsCpuRatio, Verdict(chartsMet));
    const double maxStallMs = stalls.LongestMs();
    std::printf(
        "UI stall          %6.1f ms longest the UI thread went without looking for events (%.1f s into the run), "
        "%d over %.0f ms  [%s]\n",
        maxStallMs, stalls.LongestAtS(), stalls.CountOver(Targets::kStallMs), Targets::kStallMs,
        Verdict(maxStallMs <= Targets::kStallMs));
    if (!stalls.Listed().empty()) {
        std::printf("                  over %.0f ms:", kListedStallMs);
        for (const auto& [atS, ms] : stalls.Listed()) std::printf(" %.0f ms at %.1f s;", ms, atS);
        std::printf("\n");
    }
    std::printf("router drops      %llu  [%s]\n", (unsigned long long)drops, Verdict(drops == 0));
    std::printf("memory            VmHWM %llu kB; VmRSS", (unsigned long long)StatusKb("VmHWM:"));
    for (uint64_t kb : rssKb) std::printf(" %llu", (unsigned long long)kb);
    std::printf(" kB (%s)\n", soak ? "start, then each receiver hour" : "start, then each tenth of the run");
    const double growthKb = double(rssKb.back()) - double(rssKb[rssKb.size() / 2]);
    std::printf("memory growth     %+.0f kB over the second half (%+.1f kB per %s)\n", growthKb,
                growthKb / double(samples - samples / 2), soak ? "receiver hour" : "tenth");
    std::printf("bytes             receiver sent %lld, log files hold %llu  [%s]\n", sent,
                (unsigned long long)logged, Verdict(stopped && sent >= 0 && uint64_t(sent) == logged));
    for (const auto& file : files)
        std::printf("                  %s %llu\n", file.first.c_str(), (unsigned long long)file.second);
    const bool lagMet = lag.Samples() > 0 && lag.MaxLagMs() < Targets::kLogLagMs && tailLag.Samples() > 0 &&
                        tailLag.MaxLagMs() < Targets::kLogLagMs;
    for (const auto& [title, sampler] :
         {std::pair<const char*, const LogLagSampler*>{"streaming", &lag}, {"stream stopped", &tailLag}}) {
        std::printf(
            "log lag on disk   %-14s %lld bytes most behind the receiver, oldest byte not on disk waited"
            " %.0f ms (%d of %d samples every %lld ms behind)  [target < %.0f ms: %s]\n",
            title, sampler->MaxLagBytes(), sampler->MaxLagMs(), sampler->LaggingSamples(), sampler->Samples(),
            (long long)kLagSamplePeriod.count(), Targets::kLogLagMs,
            Verdict(sampler->Samples() > 0 && sampler->MaxLagMs() < Targets::kLogLagMs));
    }
    std::printf("shown             %.1f frames/s by all %zu views, position view %.1f frames/s\n",
                double(shown) / elapsed, views.size(), double(pvtShown) / elapsed);
    const bool updating = shownPvtMs.size() >= 2 && shownPvtMs.back() > shownPvtMs[shownPvtMs.size() - 2];
    std::printf("position view     last shown receiver time %lld ms, %lld ms one sample earlier  [%s]\n",
                shownPvtMs.back(), shownPvtMs.size() >= 2 ? shownPvtMs[shownPvtMs.size() - 2] : -1LL,
                Verdict(updating));
    if (!prompter.questions.empty())
        std::printf("message boxes     %zu, the first: %s\n", prompter.questions.size(),
                    prompter.questions.front().text.c_str());
    std::fflush(stdout);

    io.Channel(CQZTFlexIOConfigurator::kReceiverChannel).CloseSerialInput();
    app.ExitInstance();
    receiver.Stop();
    const bool met = cpuPercent < cpuTarget && chartsMet && maxStallMs <= Targets::kStallMs && drops == 0 && stopped &&
                     sent >= 0 && uint64_t(sent) == logged && updating && lagMet &&
                     prompter.questions.empty();
    return met ? 0 : 2;
}
