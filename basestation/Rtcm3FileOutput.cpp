#include "basestation/Rtcm3FileOutput.h"

#include <cerrno>
#include <cstring>

Rtcm3FileOutput::Rtcm3FileOutput(CurrentLog currentLog, const Clock& clock)
    : currentLog_(std::move(currentLog)), clock_(clock) {}

Rtcm3FileOutput::~Rtcm3FileOutput() { Close(); }

std::filesystem::path Rtcm3FileOutput::PathFor(const std::filesystem::path& log) {
    std::filesystem::path path = log;
    return path.replace_extension(".rtcm3");
}

void Rtcm3FileOutput::Close() {
    if (file_ != nullptr && std::fclose(file_) != 0)
        lastError_ = path_.string() + ": " + std::strerror(errno);
    file_ = nullptr;
}

bool Rtcm3FileOutput::OpenFor(const std::filesystem::path& log) {
    const std::filesystem::path path = PathFor(log);
    if (file_ != nullptr && path == path_) return true;
    Close();
    path_ = path;
    file_ = std::fopen(path.c_str(), "ab");
    if (file_ == nullptr) lastError_ = path.string() + ": " + std::strerror(errno);
    return file_ != nullptr;
}

void Rtcm3FileOutput::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled_) Close();
}

void Rtcm3FileOutput::Send(const std::vector<std::string>& frames) {
    const std::filesystem::path log = enabled_ ? currentLog_() : std::filesystem::path();
    if (log.empty()) {
        Close();
        return;
    }
    if (!OpenFor(log)) return;
    for (const std::string& frame : frames) {
        if (std::fwrite(frame.data(), 1, frame.size(), file_) != frame.size()) {
            lastError_ = path_.string() + ": " + std::strerror(errno);
            Close();
            return;
        }
        bytes_ += frame.size();
    }
    // Whole epochs on disk, so a reader of the growing file never meets half a frame for long.
    if (std::fflush(file_) != 0) lastError_ = path_.string() + ": " + std::strerror(errno);
}

BaseOutputStatus Rtcm3FileOutput::Status() const {
    BaseOutputStatus status;
    status.name = "File";
    status.active = file_ != nullptr;
    if (status.active) status.detail = path_.string();
    status.bytes = bytes_;
    status.bytesPerSecond = rate_.Sample(clock_.NowMs(), bytes_);
    status.lastError = lastError_;
    return status;
}
