#pragma once
// The first free name for a log file in a folder: the name itself, else base(n).ext with n counted
// on through a whole run, so a number is never used twice in one run.

#include <filesystem>
#include <string>

#include "logging/LogFileSystem.h"

class VersionedLogFileName {
  public:
    static constexpr int kVersionLimit = 100;

    struct Result {
        std::filesystem::path path;  // empty when every name up to the limit is taken
        std::string logLine;         // the line for the logging dialog's log
    };

    // A new run numbers from 1 again.
    void StartRun() { nextVersion_ = 1; }
    Result Make(const std::filesystem::path& folder, const std::string& name, const LogFileSystem& files);

  private:
    int nextVersion_ = 1;
};
