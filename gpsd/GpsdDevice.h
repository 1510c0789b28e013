#pragma once
// The receiver's port as gpsd's DEVICE object names it.

#include <cstdint>
#include <optional>
#include <string>

struct GpsdDevice {
    std::string path;    // "/dev/ttyUSB0", "tcp://host:port"
    std::string driver;  // the receiver's protocol
    std::optional<int64_t> activatedUtcMs;
    std::optional<int> bps;  // a serial port's speed
    char parity = 'N';       // a serial port's: 'N', 'E' or 'O'
    // Seconds between the receiver's solutions, as measured; none until two arrived.
    std::optional<double> cycleS;
};

// The path of a network link: "tcp://host:port" or "udp://host:port", an IPv6 address in brackets.
std::string GpsdNetworkPath(bool udp, const std::string& host, const std::string& port);
