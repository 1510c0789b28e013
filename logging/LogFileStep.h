#pragma once
// What a logging run is to do about its file: nothing, open its first file, or go on in the next
// file, in the named dated folder; with the lines for the logging dialog's log.

#include <string>
#include <vector>

// The date that names a folder.
enum class LogFolderSource { kLocalDate = 0, kGpsDate = 1, kGpsNextEpoch = 2 };

struct LogFileStep {
    enum class Kind { kNone, kFirstFile, kNextFile };

    Kind kind = Kind::kNone;
    LogFolderSource source = LogFolderSource::kLocalDate;
    // Below the chosen directory; empty for a file in the directory itself.
    std::string folder;
    std::vector<std::string> lines;
};
