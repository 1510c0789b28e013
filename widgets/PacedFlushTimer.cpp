#include "widgets/PacedFlushTimer.h"

#include <utility>

PacedFlushTimer::PacedFlushTimer(std::function<void()> flush) : flush_(std::move(flush)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { OnTimeout(); });
}

void PacedFlushTimer::Arrived(bool schedule) {
    pacer_.Arrived();
    if (schedule && !timer_.isActive()) timer_.start(pacer_.NextLookIn());
}

void PacedFlushTimer::Flushed() {
    timer_.stop();
    pacer_.Flushed();
}

void PacedFlushTimer::OnTimeout() {
    const auto left = pacer_.NextLookIn();
    if (left.count() > 0) {
        timer_.start(left);
        return;
    }
    flush_();
}
