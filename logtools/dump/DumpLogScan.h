#pragma once
// The time span of one message type in a log: first and last week and time of week of its frames
// and their number, found by searching the raw bytes (frames are not checked or decoded).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

inline constexpr size_t kScanChunkSize = 1 << 20;

struct DumpTimeSpan {
    uint32_t firstWeek = 0;
    uint32_t firstMs = 0;
    uint32_t lastWeek = 0;
    uint32_t lastMs = 0;
    uint32_t count = 0;

    // The list cells: "%04u : %08u" for start and end, "%u" for the count.
    std::string StartText() const;
    std::string EndText() const;
    std::string EpochsText() const;
};

struct DumpScanOptions {
    const std::atomic<bool>* cancel = nullptr;  // may be null
    // Called after a chunk that moved the percentage read at least 3 points on, and once at the end.
    std::function<void(int percent, const DumpTimeSpan& span)> update;  // may be empty
};

// Scans the log from its current position in chunks of kScanChunkSize bytes for frames named
// "[" + key + "]". False when the log could not be read; span then holds what was found before.
bool ScanLogTimeSpan(FILE* log, const std::string& key, const DumpScanOptions& options, DumpTimeSpan* span);
