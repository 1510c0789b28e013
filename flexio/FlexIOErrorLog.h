#pragma once
// The I/O layer's error log: every failure records its code (0-299 are counted) together with
// the text of the thread's last system error. The configurator owns one and hands it to its
// manager, the devices and the codec. Safe from any thread.

#include <array>
#include <functional>
#include <mutex>
#include <string>

inline constexpr int kFlexIOErrorCodes = 300;
// The longest line kept, and the longest system text taken into it.
inline constexpr size_t kFlexIOErrorTextMax = 239;
inline constexpr size_t kFlexIOSystemTextMax = 199;

// The system's text for an errno value, at most kFlexIOSystemTextMax characters; empty for 0.
std::string FlexIOSystemErrorText(int error);

class FlexIOErrorLog {
  public:
    FlexIOErrorLog() = default;
    FlexIOErrorLog(const FlexIOErrorLog&) = delete;
    FlexIOErrorLog& operator=(const FlexIOErrorLog&) = delete;

    // Composes "(code) : text\r\n" from errno's text, keeps it as the last error line, counts the
    // code when it is 0-299 and hands the line to the trace hook. errno is left as it was.
    void Log(int code);

    // One "FlexIo Error %d Logged, count: %d" line per counted code, ascending, to the trace hook.
    void Dump() const;
    void Reset();

    int GetCount(int code) const;
    std::string GetText() const;

    // Where logged and dumped lines go; none by default. Called outside the log's lock.
    void SetTraceHook(std::function<void(const std::string&)> hook);

  private:
    void Trace(const std::string& line) const;

    mutable std::mutex mutex_;
    std::array<int, kFlexIOErrorCodes> counts_{};
    std::string lastText_;
    std::function<void(const std::string&)> hook_;
};
