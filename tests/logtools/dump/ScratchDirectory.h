#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.

#include <filesystem>
#include <set>
#include <string>

class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Writes a file of the folder and returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const;
    // Names of the files in the folder.
    std::set<std::string> FileNames() const;

  private:
    std::filesystem::path path_;
};

// The whole file; throws when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
