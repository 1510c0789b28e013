#pragma once
// The files of one logging run: makes the dated folders under the chosen directory, names the
// files and points the log device at them. What arrives between Start and the first file is held
// by the device and written to that file first. It always knows which file is written: the next
// file is created before the device leaves the current one, and when the switch fails logging goes
// on in the current file (appended to) or, when that is impossible too, stops with no file named.

#include <filesystem>
#include <string>
#include <vector>

#include "flexio/LogFileDevice.h"
#include "logging/LogFileStep.h"
#include "logging/LogFileSystem.h"
#include "logging/VersionedLogFileName.h"

class LogFileRun {
  public:
    struct Outcome {
        std::vector<std::string> lines;  // for the logging dialog's log, in order
        bool fileOpened = false;         // a new file is written: its preamble is due
        bool failed = false;             // the step's file was not opened
        std::string problem;             // when failed: what the user is told
    };

    LogFileRun(LogFileDevice& device, LogFileSystem& files) : device_(device), files_(files) {}

    // A new run into directory (absolute) with the name as typed; numbering starts again, and the
    // device holds what arrives until the first file opens. False when the device holds nothing.
    bool Start(const std::filesystem::path& directory, const std::string& name);
    Outcome Apply(const LogFileStep& step);
    // Ends the run; false when the device refused to close.
    bool Close();

    // The file being written, empty while none is: the main frame's status names it.
    const std::filesystem::path& CurrentFile() const { return current_; }

  private:
    // The dated folder of the step, made when missing; empty when it could not be made.
    std::filesystem::path MakeFolder(const std::string& folder, Outcome& outcome);
    void OpenFile(const LogFileStep& step, const std::filesystem::path& folder, Outcome& outcome);
    void OpenFirst(const std::filesystem::path& path, Outcome& outcome);
    void SwitchTo(const std::filesystem::path& path, const std::filesystem::path& folder, Outcome& outcome);
    // After a failed switch: the device back on the current file, appending.
    void KeepCurrent(Outcome& outcome);

    LogFileDevice& device_;
    LogFileSystem& files_;
    VersionedLogFileName names_;
    std::filesystem::path directory_;
    std::string name_;
    std::filesystem::path current_;
};
