#include "tests/logtools/rinex/RecordingRinexReporter.h"

#include <algorithm>
#include <chrono>

void RecordingRinexReporter::Add(RinexReport report) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reports_.push_back(std::move(report));
    }
    added_.notify_all();
}

void RecordingRinexReporter::Progress(int64_t bytes, int percent) {
    Add({RinexReport::kProgress, bytes, percent, {}});
    if (onProgress) onProgress(percent);
}

void RecordingRinexReporter::Status(const std::string& text) { Add({RinexReport::kStatus, 0, 0, text}); }

void RecordingRinexReporter::LeapSeconds(const std::string& text) {
    Add({RinexReport::kLeapSeconds, 0, 0, text});
}

void RecordingRinexReporter::Notice(const std::string& text) { Add({RinexReport::kNotice, 0, 0, text}); }

void RecordingRinexReporter::Result(int code) { Add({RinexReport::kResult, 0, code, {}}); }

std::vector<RinexReport> RecordingRinexReporter::Reports() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
}

std::vector<std::string> RecordingRinexReporter::Texts(RinexReport::Kind kind) const {
    std::vector<std::string> texts;
    for (const RinexReport& report : Reports()) {
        if (report.kind == kind) texts.push_back(report.text);
    }
    return texts;
}

bool RecordingRinexReporter::WaitFor(RinexReport::Kind kind, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return added_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return std::any_of(reports_.begin(), reports_.end(),
                           [&](const RinexReport& r) { return r.kind == kind; });
    });
}

size_t RecordingRinexReporter::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_.size();
}
