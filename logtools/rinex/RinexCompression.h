#pragma once
// How an output file's bytes are stored: as written, as Compact RINEX (observation files only),
// gzipped, or both.

#include <ctime>
#include <string>

struct RinexCompression {
    bool hatanaka = false;
    bool gzip = false;
    // For the "CRINEX PROG / DATE" line of a compact file.
    std::string program;
    std::time_t created = 0;

    bool Any() const { return hatanaka || gzip; }
};

// The creation time as the "CRINEX PROG / DATE" line shows it: "15-Dec-26 23:35" (UTC).
std::string CrinexDateText(std::time_t created);
