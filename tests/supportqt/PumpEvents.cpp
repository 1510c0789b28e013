#include "tests/supportqt/PumpEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>

void PumpEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() >= deadline.count()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void PumpFor(std::chrono::milliseconds stretch) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < stretch.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
