// Timed feed of the live log box as the raw-data panel feeds it at full rate: 40 lines a flush, the
// box 1100 x 560 pixels on screen, each flush painted before the next. Two streams: one whose lines
// come again (binary frames shown by name and length, NMEA sentences of a receiver standing still)
// and one whose every line is new (the time in each sentence moves on). Prints the UI thread's CPU
// per flush, added and painted, for each: the median over ten parts of the run.
// Usage: bench_log_box [FLUSHES, default 400]

#include <time.h>

#include <QApplication>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "widgets/LiveLogView.h"

namespace {

constexpr int kLinesPerFlush = 40;

double ThreadCpuSeconds() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

const QStringList kEpoch = {
    QStringLiteral("[HRSTATUS1B]... Len63"),
    QStringLiteral("$GNGGA,%1,4656.8800,N,00726.8440,E,1,11,0.9,560.0,M,49.5,M,,*79"),
    QStringLiteral("$GNGSA,A,3,05,12,29,,,,,,,,,,1.6,0.9,1.4*2A"),
    QStringLiteral("$GPGSV,1,1,03,05,60,045,46,12,25,300,35,29,10,170,32*46"),
    QStringLiteral("$GNRMC,%1,A,4656.8800,N,00726.8440,E,0.0,0.0,141226,,,A*4B"),
    QStringLiteral("$GNVTG,0.0,T,,M,0.0,N,0.0,K,A*13"),
    QStringLiteral("$GPZDA,%1,14,12,2026,00,00*65"),
    QStringLiteral("[HRSATLIST1B]... Len54"),
    QStringLiteral("[MEAS1B]... Len445"),
    QStringLiteral("[PVT1B]... Len114"),
};

// The line'th line of the stream; the time moves on with each epoch when moving.
QString StreamLine(long line, bool moving) {
    const QString& pattern = kEpoch[int(line % kEpoch.size())];
    if (!pattern.contains(QLatin1String("%1"))) return pattern;
    const long epoch = moving ? line / kEpoch.size() : 0;
    const long hundredths = 120000 * 100 + epoch * 5;
    return pattern.arg(QStringLiteral("%1.%2")
                           .arg(hundredths / 100, 6, 10, QLatin1Char('0'))
                           .arg(hundredths % 100, 2, 10, QLatin1Char('0')));
}

// Median microseconds per flush over ten parts of the run.
double MicrosecondsPerFlush(int flushes, bool moving) {
    LiveLogView box;
    box.resize(1100, 560);
    box.show();
    QApplication::processEvents();
    long line = 0;
    const auto flush = [&] {
        for (int i = 0; i < kLinesPerFlush; ++i) box.QueueText(StreamLine(line++, moving) + QStringLiteral("\r\n"));
        box.FlushQueuedText();
        QApplication::processEvents();
    };
    // The box full and the line cap reached first.
    for (int i = 0; i < 40; ++i) flush();
    std::vector<double> parts;
    const int perPart = std::max(1, flushes / 10);
    for (int part = 0; part < 10; ++part) {
        const double start = ThreadCpuSeconds();
        for (int i = 0; i < perPart; ++i) flush();
        parts.push_back((ThreadCpuSeconds() - start) * 1e6 / perPart);
    }
    std::sort(parts.begin(), parts.end());
    return (parts[4] + parts[5]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int flushes = argc > 1 ? std::max(10, std::atoi(argv[1])) : 400;
    std::printf("log box, %d lines a flush, 1100 x 560, %d flushes each\n", kLinesPerFlush, flushes);
    std::printf("lines that come again  %8.1f us per flush (median of ten parts)\n", MicrosecondsPerFlush(flushes, false));
    std::printf("every line new         %8.1f us per flush (median of ten parts)\n", MicrosecondsPerFlush(flushes, true));
    return 0;
}
