#pragma once
// Where trace lines end up: the download dialog's log window and the trace file.

#include <string>

class UnifileTraceOutput {
  public:
    virtual ~UnifileTraceOutput() = default;
    // Appends a finished line (with its CR LF) to the log window.
    virtual void AppendWindowLine(const std::string& line) = 0;
    // Appends a finished line to the file at path; false when it could not be written.
    virtual bool AppendFileLine(const std::string& path, const std::string& line) = 0;
};
