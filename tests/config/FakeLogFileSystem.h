#pragma once
// A file system of a set of paths, for naming and switching log files without a disk.

#include <set>
#include <string>

#include "logging/LogFileSystem.h"

class FakeLogFileSystem final : public LogFileSystem {
  public:
    bool Exists(const std::filesystem::path& path) const override {
        return paths.count(path.string()) != 0 || IsFolder(path);
    }
    bool IsFolder(const std::filesystem::path& path) const override { return folders.count(path.string()) != 0; }
    bool CreateFolder(const std::filesystem::path& path) override {
        if (refuseCreation) return false;
        folders.insert(path.string());
        return true;
    }
    bool CreateEmptyFile(const std::filesystem::path& path) override {
        if (refuseCreation) return false;
        paths.insert(path.string());
        return true;
    }

    std::set<std::string> paths;    // files
    std::set<std::string> folders;
    bool refuseCreation = false;
};
