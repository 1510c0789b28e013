#include "flexio/FlexIOErrorLog.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "message/TextHelpers.h"

namespace {

struct ErrorLog {
    std::mutex mutex;
    std::array<int, kFlexIOErrorCodes> counts{};
    std::string lastText;
    std::function<void(const std::string&)> hook;
};

ErrorLog& Log() {
    static ErrorLog log;
    return log;
}

void Trace(const std::string& line) {
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard lock(Log().mutex);
        hook = Log().hook;
    }
    if (hook) hook(line);
}

}  // namespace

std::string FlexIOSystemErrorText(int error) {
    if (error == 0) return {};
    char buffer[256];
    // The GNU strerror_r may return a static string instead of filling the buffer.
    std::string text = strerror_r(error, buffer, sizeof buffer);
    if (text.size() > kFlexIOSystemTextMax) text.resize(kFlexIOSystemTextMax);
    return text;
}

void LogFlexIOError(int code) {
    const int savedErrno = errno;
    std::string line = FormatString("(%d) : %s\r\n", code, FlexIOSystemErrorText(savedErrno).c_str());
    if (line.size() > kFlexIOErrorTextMax) line.resize(kFlexIOErrorTextMax);
    {
        std::lock_guard lock(Log().mutex);
        Log().lastText = line;
        if (code >= 0 && code < kFlexIOErrorCodes) ++Log().counts[code];
    }
    Trace(line);
    errno = savedErrno;
}

void DumpFlexIOErrors() {
    std::array<int, kFlexIOErrorCodes> counts;
    {
        std::lock_guard lock(Log().mutex);
        counts = Log().counts;
    }
    for (int code = 0; code < kFlexIOErrorCodes; ++code) {
        if (counts[code] != 0) Trace(FormatString("FlexIo Error %d Logged, count: %d", code, counts[code]));
    }
}

void ResetFlexIOErrors() {
    std::lock_guard lock(Log().mutex);
    Log().counts.fill(0);
}

int GetFlexIOErrorCount(int code) {
    if (code < 0 || code >= kFlexIOErrorCodes) return 0;
    std::lock_guard lock(Log().mutex);
    return Log().counts[code];
}

std::string GetFlexIOErrorText() {
    std::lock_guard lock(Log().mutex);
    return Log().lastText;
}

void SetFlexIOTraceHook(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(Log().mutex);
    Log().hook = std::move(hook);
}
