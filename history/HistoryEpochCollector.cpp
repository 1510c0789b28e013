#include "history/HistoryEpochCollector.h"

HistoryEpochCollector::HistoryEpochCollector(std::function<void(HistoryEpoch&&)> closed)
    : closed_(std::move(closed)) {}

HistoryEpoch* HistoryEpochCollector::Part(HistoryTime time) {
    if (lastClosed_ && time <= *lastClosed_) return nullptr;
    if (pending_) {
        if (time < pending_->time) return nullptr;
        if (time == pending_->time) return &*pending_;
        Close();
    }
    pending_.emplace();
    pending_->time = time;
    return &*pending_;
}

void HistoryEpochCollector::Close() {
    if (!pending_) return;
    if (pending_->fix && !usedInSky_.empty()) pending_->fix->usedPerSystem = usedInSky_;
    HistoryEpoch epoch = std::move(*pending_);
    Drop();
    lastClosed_ = epoch.time;
    closed_(std::move(epoch));
}

void HistoryEpochCollector::Reset() {
    Drop();
    lastClosed_.reset();
}

void HistoryEpochCollector::Drop() {
    pending_.reset();
    usedInSky_.clear();
    satellitesFromStatus = false;
}
