#pragma once
// The real file system under the log naming and switching.

#include "logging/LogFileSystem.h"

class DiskLogFileSystem final : public LogFileSystem {
  public:
    bool Exists(const std::filesystem::path& path) const override;
    bool IsFolder(const std::filesystem::path& path) const override;
    bool CreateFolder(const std::filesystem::path& path) override;
    bool CreateEmptyFile(const std::filesystem::path& path) override;
};
