#pragma once
// How a conversion dialog shows a progress report on its bar of kRinexProgressRange steps: a
// percent of a framed log, or the bytes read so far of a block log, which is read twice, against
// twice its size.

#include <cstdint>
#include <optional>
#include <string>

inline constexpr int kRinexProgressRange = 1000;

struct RinexProgressDisplay {
    int position;
    std::string caption;  // "Progress: ..."
    bool operator==(const RinexProgressDisplay&) const = default;
};

// percent 1..100, or 0 with bytes counted against twiceSize (none while that is 0); nothing for
// any other report.
std::optional<RinexProgressDisplay> ShowRinexProgress(int64_t bytes, int percent, uint64_t twiceSize);
