#pragma once
// The I/O layer's error log: every failure records its code (0-299 are counted) together with
// the text of the thread's last system error. Safe from any thread.

#include <functional>
#include <string>

inline constexpr int kFlexIOErrorCodes = 300;
// The longest line kept, and the longest system text taken into it.
inline constexpr size_t kFlexIOErrorTextMax = 239;
inline constexpr size_t kFlexIOSystemTextMax = 199;

// Composes "(code) : text\r\n" from errno's text, keeps it as the last error line, counts the
// code when it is 0-299 and hands the line to the trace hook. errno is left as it was.
void LogFlexIOError(int code);
// The system's text for an errno value, at most kFlexIOSystemTextMax characters; empty for 0.
std::string FlexIOSystemErrorText(int error);

// One "FlexIo Error %d Logged, count: %d" line per counted code, ascending, to the trace hook.
void DumpFlexIOErrors();
void ResetFlexIOErrors();

int GetFlexIOErrorCount(int code);
std::string GetFlexIOErrorText();

// Where logged and dumped lines go; none by default. Called outside the log's lock.
void SetFlexIOTraceHook(std::function<void(const std::string&)> hook);
