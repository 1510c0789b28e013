#pragma once
// gpsd's answers about the service itself: VERSION, WATCH, DEVICE, DEVICES, ERROR and POLL lines.

#include <cstdint>
#include <optional>
#include <string>

#include "gpsd/GpsdDevice.h"

// The protocol version claimed, and what a client is sent on connect.
inline constexpr int kGpsdProtoMajor = 3;
inline constexpr int kGpsdProtoMinor = 14;

// What a client asked to be sent.
struct GpsdWatch {
    bool enable = false;
    bool json = false;
    bool nmea = false;
    int raw = 0;
    bool scaled = false;  // kept and reported; no report here has fields to scale
    std::string device;   // empty: every device

    bool operator==(const GpsdWatch&) const = default;
};

std::string GpsdVersionLine();
std::string GpsdWatchLine(const GpsdWatch& watch);
std::string GpsdDeviceLine(const GpsdDevice& device);
// The device's list: empty when no port is open.
std::string GpsdDevicesLine(const std::optional<GpsdDevice>& device);
std::string GpsdErrorLine(const std::string& message);
// POLL: the last TPV, GST and SKY lines (each may be empty) of the open device, if one is.
std::string GpsdPollLine(int64_t nowUtcMs, bool deviceOpen, const std::string& tpvLine, const std::string& gstLine,
                         const std::string& skyLine);
