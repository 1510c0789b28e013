#include "logging/FileDeviceConfig.h"

#include <algorithm>
#include <system_error>

std::string FileDeviceConfig::LogWriter(const std::filesystem::path& path) {
    return PathField(path) + ",0,w,b,ZEPH,0";
}

std::string FileDeviceConfig::LogAppender(const std::filesystem::path& path) {
    return PathField(path) + ",0,a,b,ZEPH,0";
}

std::string FileDeviceConfig::Playback(const std::filesystem::path& path, int delayMs) {
    return PathField(path) + ",0,r,b,ZEPH," + std::to_string(delayMs);
}

std::string FileDeviceConfig::PathField(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    std::string field = (error ? path : absolute).string();
    std::replace(field.begin(), field.end(), ',', '*');
    return field;
}
