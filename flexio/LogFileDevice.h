#pragma once
// The log-file device of the receiver channel, as a logging run opens, re-points and closes it.

#include <cstdint>
#include <string>

class LogFileDevice {
  public:
    virtual ~LogFileDevice() = default;
    // Keeps what arrives from now on, while no file is open, for the next Open to write first.
    // False when nothing is kept (the I/O layer's error log says why).
    virtual bool Hold() = 0;
    // Open and Reconfigure take a file device connection string; true when the file is open
    // afterwards.
    virtual bool Open(const std::string& config) = 0;
    // What the hold could not keep before the last Open, in bytes.
    virtual uint64_t HeldBytesDropped() const = 0;
    virtual bool Reconfigure(const std::string& config) = 0;
    // Also forgets what is held.
    virtual bool Close() = 0;
    virtual bool IsOpen() const = 0;
    // The system's reason the last Open was refused ("Permission denied"); empty when it gave none.
    virtual std::string LastFailure() const = 0;
};
