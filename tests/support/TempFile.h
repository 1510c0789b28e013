#pragma once
// A file under the system's temporary folder holding given bytes, removed with the object.

#include <cstdio>
#include <filesystem>
#include <string_view>

class TempFile {
public:
    explicit TempFile(std::string_view contents);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The file opened for binary reading from its start; closed with the object.
    FILE* OpenForReading();

private:
    std::filesystem::path path_;
    FILE* reader_ = nullptr;
};
