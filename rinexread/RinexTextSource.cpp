/*
 * Hands out a file's lines one at a time from a fixed 256 KiB buffer that is filled through zlib's
 * gz functions, which read gzipped and plain files alike. Next looks for a newline between begin_
 * and end_; when none is found, Refill moves the unread tail to the front of the buffer and reads
 * more after it. A returned line is a view into the buffer, whose bytes may move at the next call.
 * The first error is kept in error_ and stops all further reading.
 */
#include "rinexread/RinexTextSource.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kBufferSize = 256 * 1024;
constexpr unsigned kZlibBufferSize = 128 * 1024;

gzFile AsGz(void* file) { return static_cast<gzFile>(file); }

}  // namespace

std::unique_ptr<RinexTextSource> RinexTextSource::Open(const std::string& path, std::string& error) {
    // Cleared first so that a null result with errno still 0 is reported as out of memory.
    errno = 0;
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open " + path + ": " + (errno != 0 ? std::strerror(errno) : "out of memory");
        return nullptr;
    }
    // zlib accepts a buffer size only before the first read.
    gzbuffer(file, kZlibBufferSize);
    return std::unique_ptr<RinexTextSource>(new RinexTextSource(file));
}

RinexTextSource::RinexTextSource(void* file) : file_(file), buffer_(kBufferSize) {}

RinexTextSource::~RinexTextSource() { gzclose(AsGz(file_)); }

// Returns true without reading when the buffer is full. A read of 0 bytes marks the end, unless
// zlib reports an error or a gzip stream cut short.
bool RinexTextSource::Refill() {
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size()) return true;
    const int got = gzread(AsGz(file_), buffer_.data() + end_, unsigned(buffer_.size() - end_));
    if (got < 0) {
        int code = 0;
        const char* message = gzerror(AsGz(file_), &code);
        error_ = "line " + std::to_string(lineNumber_ + 1) + ": cannot read the file: " +
                 (code == Z_ERRNO ? std::strerror(errno) : message);
        return false;
    }
    if (got == 0) {
        // A gzip stream cut short reads as its end; zlib keeps the reason.
        int code = 0;
        const char* message = gzerror(AsGz(file_), &code);
        if (code != Z_OK && code != Z_BUF_ERROR) {
            error_ = "line " + std::to_string(lineNumber_ + 1) + ": cannot read the file: " + message;
            return false;
        }
        // A Z_BUF_ERROR at the end means the gzip stream stopped before its trailer.
        if (code == Z_BUF_ERROR) {
            error_ = "line " + std::to_string(lineNumber_ + 1) + ": the compressed file is cut short";
            return false;
        }
        atEnd_ = true;
    }
    end_ += size_t(got);
    return true;
}

// Strips a trailing '\r'. The last line is returned even without a newline, and an empty remainder
// at the end returns false.
bool RinexTextSource::Next(std::string_view& line) {
    if (!error_.empty()) return false;
    size_t scanned = begin_;
    while (true) {
        const char* start = buffer_.data() + scanned;
        const void* newline = std::memchr(start, '\n', end_ - scanned);
        if (newline != nullptr) {
            const size_t at = size_t(static_cast<const char*>(newline) - buffer_.data());
            size_t length = at - begin_;
            if (length > 0 && buffer_[begin_ + length - 1] == '\r') --length;
            line = std::string_view(buffer_.data() + begin_, length);
            begin_ = at + 1;
            ++lineNumber_;
            return true;
        }
        if (atEnd_) {
            if (begin_ == end_) return false;
            size_t length = end_ - begin_;
            if (buffer_[begin_ + length - 1] == '\r') --length;
            line = std::string_view(buffer_.data() + begin_, length);
            begin_ = end_;
            ++lineNumber_;
            return true;
        }
        // The limit is checked only when the buffered text holds no newline.
        if (end_ - begin_ > kMaxLineLength) {
            error_ = "line " + std::to_string(lineNumber_ + 1) + ": a line longer than " +
                     std::to_string(kMaxLineLength) + " characters";
            return false;
        }
        scanned = end_ - begin_;  // from the front, where Refill moves the unread part
        if (!Refill()) return false;
    }
}
