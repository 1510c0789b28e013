#include "flexio/FlexIOErrorLog.h"

#include <cerrno>
#include <cstring>

#include "message/TextHelpers.h"

std::string FlexIOSystemErrorText(int error) {
    if (error == 0) return {};
    char buffer[256];
    // The GNU strerror_r may return a static string instead of filling the buffer.
    std::string text = strerror_r(error, buffer, sizeof buffer);
    if (text.size() > kFlexIOSystemTextMax) text.resize(kFlexIOSystemTextMax);
    return text;
}

void FlexIOErrorLog::Trace(const std::string& line) const {
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard lock(mutex_);
        hook = hook_;
    }
    if (hook) hook(line);
}

void FlexIOErrorLog::Log(int code) {
    const int savedErrno = errno;
    std::string line = FormatString("(%d) : %s\r\n", code, FlexIOSystemErrorText(savedErrno).c_str());
    if (line.size() > kFlexIOErrorTextMax) line.resize(kFlexIOErrorTextMax);
    {
        std::lock_guard lock(mutex_);
        lastText_ = line;
        if (code >= 0 && code < kFlexIOErrorCodes) ++counts_[code];
    }
    Trace(line);
    errno = savedErrno;
}

void FlexIOErrorLog::Dump() const {
    std::array<int, kFlexIOErrorCodes> counts;
    {
        std::lock_guard lock(mutex_);
        counts = counts_;
    }
    for (int code = 0; code < kFlexIOErrorCodes; ++code) {
        if (counts[code] != 0) Trace(FormatString("FlexIo Error %d Logged, count: %d", code, counts[code]));
    }
}

void FlexIOErrorLog::Reset() {
    std::lock_guard lock(mutex_);
    counts_.fill(0);
}

int FlexIOErrorLog::GetCount(int code) const {
    if (code < 0 || code >= kFlexIOErrorCodes) return 0;
    std::lock_guard lock(mutex_);
    return counts_[code];
}

std::string FlexIOErrorLog::GetText() const {
    std::lock_guard lock(mutex_);
    return lastText_;
}

void FlexIOErrorLog::SetTraceHook(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}
