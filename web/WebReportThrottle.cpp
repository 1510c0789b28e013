/*
 * Counts the lines that pass in one-minute windows, each starting at the first call after the last
 * one ended. A mutex serialises the calls from the server's connection threads.
 */
#include "web/WebReportThrottle.h"

WebReportThrottle::WebReportThrottle(const Clock& clock) : clock_(clock) {}

std::optional<std::string> WebReportThrottle::Pass(const std::string& line) {
    std::lock_guard lock(mutex_);
    const Clock::TimePoint now = clock_.Now();
    if (!started_ || now - windowStart_ >= std::chrono::minutes(1)) {
        started_ = true;
        windowStart_ = now;
        passed_ = 0;
    }
    if (passed_ >= kLinesPerMinute) {
        ++heldBack_;
        return std::nullopt;
    }
    ++passed_;
    if (heldBack_ == 0) return line;
    // Example: with 10 lines passed, 3 more in that minute are held back. The next window's first
    // line ends "(3 more messages were held back)", and the count restarts.
    const std::string told = line + " (" + std::to_string(heldBack_) + " more message" +
                             (heldBack_ == 1 ? " was" : "s were") + " held back)";
    heldBack_ = 0;
    return told;
}
