#include "history/HistoryEpochCollector.h"

HistoryEpochCollector::HistoryEpochCollector(std::function<void(const HistoryEpoch&)> closed)
    : closed_(std::move(closed)) {}

HistoryEpoch* HistoryEpochCollector::Part(HistoryTime time) {
    if (lastClosed_ && time <= *lastClosed_) return nullptr;
    if (gathering_) {
        if (time < pending_.time) return nullptr;
        if (time == pending_.time) return &pending_;
        Close();
    }
    gathering_ = true;
    pending_.time = time;
    return &pending_;
}

HistoryEpoch::Fix& HistoryEpochCollector::NewFix() {
    DropFix();
    pending_.fix.emplace();
    pending_.fix->usedPerSystem.swap(spareUsedPerSystem_);
    return *pending_.fix;
}

void HistoryEpochCollector::DropFix() {
    if (!pending_.fix) return;
    spareUsedPerSystem_.swap(pending_.fix->usedPerSystem);
    spareUsedPerSystem_.clear();
    pending_.fix.reset();
}

void HistoryEpochCollector::Close() {
    if (!gathering_) return;
    if (pending_.fix && !usedInSky_.empty()) pending_.fix->usedPerSystem = usedInSky_;
    lastClosed_ = pending_.time;
    closed_(pending_);
    Drop();
}

void HistoryEpochCollector::Reset() {
    Drop();
    lastClosed_.reset();
}

void HistoryEpochCollector::Drop() {
    gathering_ = false;
    pending_.time = 0;
    pending_.signals.clear();
    pending_.satellites.clear();
    DropFix();
    usedInSky_.clear();
    satellitesFromStatus = false;
}
