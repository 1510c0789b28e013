#pragma once
// Connection strings of the file device for logging and playback. Paths are made absolute (the
// process's current folder is never changed) and their ',' written as '*', which the device's
// string parser turns back.

#include <filesystem>
#include <string>

class FileDeviceConfig {
  public:
    // A new log file, emptied: path,0,w,b,ZEPH,0.
    static std::string LogWriter(const std::filesystem::path& path);
    // Logging on at the end of an existing file: path,0,a,b,ZEPH,0.
    static std::string LogAppender(const std::filesystem::path& path);
    // A playback paced delayMs after each framed message: path,0,r,b,ZEPH,delay.
    static std::string Playback(const std::filesystem::path& path, int delayMs);

  private:
    static std::string PathField(const std::filesystem::path& path);
};
