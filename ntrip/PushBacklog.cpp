#include "ntrip/PushBacklog.h"

void PushBacklog::Add(std::string_view frame, int64_t nowMs) {
    DropOlderThan(nowMs);
    if (frame.size() > kMaxBytes) {
        droppedBytes_ += frame.size();
        ++droppedFrames_;
        return;
    }
    while (bytes_ + frame.size() > kMaxBytes) DropOldest();
    held_.push_back({std::string(frame), nowMs});
    bytes_ += frame.size();
}

std::vector<std::string> PushBacklog::Take(int64_t nowMs) {
    DropOlderThan(nowMs);
    std::vector<std::string> frames;
    frames.reserve(held_.size());
    for (Held& held : held_) frames.push_back(std::move(held.frame));
    held_.clear();
    bytes_ = 0;
    return frames;
}

void PushBacklog::Clear() {
    held_.clear();
    bytes_ = 0;
}

void PushBacklog::DropOldest() {
    droppedBytes_ += held_.front().frame.size();
    ++droppedFrames_;
    bytes_ -= held_.front().frame.size();
    held_.pop_front();
}

void PushBacklog::DropOlderThan(int64_t nowMs) {
    while (!held_.empty() && nowMs - held_.front().atMs > kMaxAgeMs) DropOldest();
}
