#pragma once
// What the data-parsing tool asks of one dump run, as gathered from its window.

#include <filesystem>
#include <string>
#include <vector>

#include "logtools/dump/DumpInputText.h"
#include "logtools/dump/DumpPrnFilter.h"

struct DumpJob {
    std::filesystem::path logPath;
    std::vector<int> rows;      // ticked rows of the handler table, in any order
    std::string asciiMnemonic;  // text of the ASCII box, used when the ASCII row is ticked
    double timeStart = 0.0;     // seconds of week; 0 or less: no window start
    double timeEnd = 0.0;       // seconds of week; 0 or less: no window end
    double interval = 0.0;      // seconds; 0 or less: every record
    DumpTruthPosition truth;    // reference position of the PVT1B dump
    bool matlab = false;        // "Format PVT and MEAS for Matlab"
    bool split = false;         // a new file after kDumpSplitLineCount lines
    DumpPrnFilter prnFilter;    // empty: every satellite
};
