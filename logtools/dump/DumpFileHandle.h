#pragma once
// An stdio file closed with its owner.

#include <cstdio>
#include <filesystem>
#include <memory>

struct DumpFileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

using DumpFileHandle = std::unique_ptr<FILE, DumpFileCloser>;

inline DumpFileHandle OpenDumpFile(const std::filesystem::path& path, const char* mode) {
    return DumpFileHandle(std::fopen(path.c_str(), mode));
}

// Closes the file; false when a buffered write or the close itself failed.
inline bool CloseDumpFile(DumpFileHandle& file) {
    if (!file) return true;
    const bool written = std::ferror(file.get()) == 0;
    return std::fclose(file.release()) == 0 && written;
}
