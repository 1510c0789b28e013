#pragma once
// One place the base's frames go (our caster's mountpoint, a push to a caster, the TCP share, a
// file), and what it shows live. Never a password in the status.

#include <cstdint>
#include <string>
#include <vector>

struct BaseOutputStatus {
    std::string name;  // "Caster", "NTRIP server" ("NTRIP server 2"...), "TCP share", "File"
    bool active = false;
    std::string detail;  // where: the mountpoint, the caster, the port, the file
    uint64_t bytes = 0;
    double bytesPerSecond = 0;
    int clients = 0;
    std::string lastError;
    int retryInS = 0;           // a push waiting out its back-off
    uint64_t bytesQueued = 0;   // a push holding frames while its caster is away
    uint64_t bytesDropped = 0;  // and those it let go

    bool operator==(const BaseOutputStatus&) const = default;
};

class BaseOutput {
  public:
    virtual ~BaseOutput() = default;
    // Whole RTCM 3 frames of one epoch, in order.
    virtual void Send(const std::vector<std::string>& frames) = 0;
    virtual BaseOutputStatus Status() const = 0;
};
