#pragma once
// The log-file device of the receiver channel, as a logging run opens, re-points and closes it.

#include <string>

class LogFileDevice {
  public:
    virtual ~LogFileDevice() = default;
    // Each takes a file device connection string; true when the file is open afterwards.
    virtual bool Open(const std::string& config) = 0;
    virtual bool Reconfigure(const std::string& config) = 0;
    virtual bool Close() = 0;
};
