#include "platform/qt/QtRepeatingTimer.h"

QtRepeatingTimer::QtRepeatingTimer() {
    timer_.setSingleShot(false);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (onTick_) onTick_();
    });
}

void QtRepeatingTimer::Start(int periodMs, std::function<void()> onTick) {
    onTick_ = std::move(onTick);
    timer_.start(periodMs);
}

void QtRepeatingTimer::Stop() { timer_.stop(); }
