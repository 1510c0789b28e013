#pragma once

#include <string>
#include <vector>

#include "loaders/tables/UnifileTraceOutput.h"

// Keeps the trace's window lines; has no trace file, so file lines are refused.
class RecordingTraceOutput : public UnifileTraceOutput {
  public:
    void AppendWindowLine(const std::string& line) override { lines.push_back(line); }
    bool AppendFileLine(const std::string&, const std::string&) override { return false; }
    std::vector<std::string> lines;
};
