#pragma once
// Opening and closing the dump's stdio files.

#include <cstdio>
#include <filesystem>

#include "platform/UniqueFile.h"

inline UniqueFile OpenDumpFile(const std::filesystem::path& path, const char* mode) {
    return UniqueFile(std::fopen(path.c_str(), mode));
}

// Closes the file; false when a buffered write or the close itself failed.
inline bool CloseDumpFile(UniqueFile& file) {
    if (!file) return true;
    const bool written = std::ferror(file.get()) == 0;
    return std::fclose(file.release()) == 0 && written;
}
