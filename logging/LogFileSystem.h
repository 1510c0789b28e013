#pragma once
// What the log naming and switching need of the file system, so tests can use a fake set of files.

#include <filesystem>

class LogFileSystem {
  public:
    virtual ~LogFileSystem() = default;
    // True when a file or folder is there.
    virtual bool Exists(const std::filesystem::path& path) const = 0;
    // True when a folder is there (a link to one included).
    virtual bool IsFolder(const std::filesystem::path& path) const = 0;
    // Creates one folder; true when it exists afterwards.
    virtual bool CreateFolder(const std::filesystem::path& path) = 0;
    // Creates the file empty (or empties it); false when it cannot be written.
    virtual bool CreateEmptyFile(const std::filesystem::path& path) = 0;
};
