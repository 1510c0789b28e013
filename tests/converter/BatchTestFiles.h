#pragma once
// Files for the batch tests: a fresh folder that is removed with its contents, the files written
// into it, and logs made from the real data fixture.

#include <filesystem>
#include <string>

struct FixtureLogOptions;

class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The full path of name inside the folder.
    std::string PathOf(const std::string& name) const { return (path_ / name).string(); }
    // Writes the bytes into name (sub-folders are created); its full path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // Writes the log made from the real observation and navigation pair into name (sub-folders are
    // created); its full path.
    std::string WriteFixtureLog(const std::string& name, const FixtureLogOptions& options) const;

  private:
    std::filesystem::path path_;
};

// The whole file, or empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
