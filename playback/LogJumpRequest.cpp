#include "playback/LogJumpRequest.h"

#include "logging/DatedLogFolder.h"
#include "message/TextHelpers.h"

LogJumpRequest::Check LogJumpRequest::Accept(const std::string& text, bool receiverPortOpen) {
    Check check;
    if (receiverPortOpen) {
        check.refusal = "Please close the port before running a simulation!";
        return check;
    }
    uint64_t second = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            check.refusal = "Please enter the jump time in whole GPS seconds of the week.";
            return check;
        }
        second = second * 10 + uint64_t(c - '0');
        if (second >= kSecondsPerWeek) break;
    }
    if (text.empty()) {
        check.refusal = "Please enter the jump time in whole GPS seconds of the week.";
    } else if (second >= kSecondsPerWeek) {
        check.refusal = FormatString("Jump Time must be below %u seconds of the week.", kSecondsPerWeek);
    } else {
        check.accepted = true;
        check.second = uint32_t(second);
    }
    return check;
}

std::vector<std::string> LogJumpRequest::Notices(const LogTimeScan::Span& span, uint32_t second) {
    std::vector<std::string> notices;
    const int64_t start = span.startMs;
    int64_t end = span.endMs;
    int64_t jump = int64_t(second) * 1000;
    if (span.WeekSpan() >= 1) {
        end += int64_t(span.WeekSpan()) * kGpsMsPerWeek;
        if (jump < start) jump += kGpsMsPerWeek;
    }
    if (span.WeekSpan() >= 2) notices.push_back("File is too long");
    if (jump < start) {
        notices.push_back("Jump Time entered is before Start Time.  Start Time will be used.");
        jump = start;
    }
    if (jump > end) notices.push_back("Jump Time entered is after End Time.  End Time will be used.");
    return notices;
}
