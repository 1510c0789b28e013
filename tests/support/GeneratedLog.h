#pragma once
// A receiver log built in the test: time-message frames with other frames and reply lines
// between them, and where each time-message frame ends.

#include <cstdint>
#include <string>
#include <vector>

struct GeneratedLog {
    struct Mark {
        uint16_t week;
        uint32_t towMs;
        uint64_t end;  // offset behind the frame's line end
    };

    // count "[PVT1B]" epochs every stepMs from (week, towMs) on, each followed by filler bytes
    // (a "[MEAS1B]" frame and a reply line), about fillerSize bytes per epoch.
    static GeneratedLog Pvt(uint16_t week, uint32_t towMs, int count, uint32_t stepMs, size_t fillerSize);

    void AddPvt(uint16_t week, uint32_t towMs);
    void AddFiller(size_t size);

    std::string bytes;
    std::vector<Mark> pvts;
};
