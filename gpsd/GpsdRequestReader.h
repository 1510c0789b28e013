#pragma once
// Reads a client's request line: "?" commands, each ended by ";" or followed by "=" and a flat
// JSON object ("?WATCH={"enable":true,"json":true};?POLL;"). Strict and bounded: a line over
// kGpsdMaxRequestLength characters, text that is not US-ASCII, bad JSON, an unknown command or attribute give one
// error, as gpsd's ERROR message says it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class GpsdCommand { kVersion, kDevices, kWatch, kPoll, kDevice, kError };

// The attributes of "?WATCH=" that were given.
struct GpsdWatchChange {
    std::optional<bool> enable, json, nmea, scaled;
    std::optional<int> raw;  // 0 none, 1 hex dump, 2 and above the bytes as they are
    std::optional<std::string> device;

    bool operator==(const GpsdWatchChange&) const = default;
};

struct GpsdRequest {
    GpsdCommand command = GpsdCommand::kError;
    GpsdWatchChange watch;        // kWatch
    std::optional<std::string> path;  // kDevice: the device named
    bool changesDevice = false;   // kDevice: it asks for a setting to change
    std::string error;            // kError: the message

    bool operator==(const GpsdRequest&) const = default;
};

// The longest request line taken, line end excluded: gpsd takes its own WATCH object back (over
// 120 characters) and a device path of 128.
inline constexpr size_t kGpsdMaxRequestLength = 512;

// One line without its line end: its commands in order; an error ends the list.
std::vector<GpsdRequest> ReadGpsdRequestLine(std::string_view line);
