#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it, and reading
// a file back whole.

#include <filesystem>
#include <set>
#include <string>

class TempDirectory {
  public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The full path of name inside the folder.
    std::string PathOf(const std::string& name) const { return (path_ / name).string(); }
    // The folder as an output directory is given: with its separator.
    std::string OutputDirectory() const { return path_.string() + "/"; }
    // Writes the bytes into name (sub-folders are created); its full path. Throws when it cannot.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // Names of the entries of the folder.
    std::set<std::string> FileNames() const;

  private:
    std::filesystem::path path_;
};

// The whole file; throws when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
