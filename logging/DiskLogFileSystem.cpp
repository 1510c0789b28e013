#include "logging/DiskLogFileSystem.h"

#include <cstdio>
#include <system_error>

bool DiskLogFileSystem::Exists(const std::filesystem::path& path) const {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool DiskLogFileSystem::IsFolder(const std::filesystem::path& path) const {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool DiskLogFileSystem::CreateFolder(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directory(path, error);
    return std::filesystem::is_directory(path, error);
}

bool DiskLogFileSystem::CreateEmptyFile(const std::filesystem::path& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    return std::fclose(file) == 0;
}
