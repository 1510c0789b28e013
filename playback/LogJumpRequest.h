#pragma once
// Whether a jump to a GPS second of week may start, and the notices the jump shows about where
// the chosen second lies against the scanned span of the log.

#include <cstdint>
#include <string>
#include <vector>

#include "playback/LogTimeScan.h"

class LogJumpRequest {
  public:
    static constexpr uint32_t kSecondsPerWeek = 604'800;

    struct Check {
        bool accepted = false;
        uint32_t second = 0;
        std::string refusal;  // the message box of a refused jump
    };

    // text is the jump-time edit's; a jump is refused like Play while a receiver port is open,
    // and for a second that is not digits only or lies beyond the week.
    static Check Accept(const std::string& text, bool receiverPortOpen);
    // "File is too long", and whether the second lies before the start or after the end.
    static std::vector<std::string> Notices(const LogTimeScan::Span& span, uint32_t second);
};
