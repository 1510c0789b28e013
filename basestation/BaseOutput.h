#pragma once
// One place the base's frames go (our caster's mountpoint, a push to a caster, the TCP share, a
// file), and what it shows live. Never a password in the status.

#include <cstdint>
#include <string>
#include <vector>

struct BaseOutputStatus {
    std::string name;  // "Caster", "NTRIP server", "TCP share", "File"
    bool active = false;
    std::string detail;  // where: the mountpoint, the caster, the port, the file
    uint64_t bytes = 0;
    double bytesPerSecond = 0;
    int clients = 0;
    std::string lastError;

    bool operator==(const BaseOutputStatus&) const = default;
};

class BaseOutput {
  public:
    virtual ~BaseOutput() = default;
    // Whole RTCM 3 frames of one epoch, in order.
    virtual void Send(const std::vector<std::string>& frames) = 0;
    virtual BaseOutputStatus Status() const = 0;
};
