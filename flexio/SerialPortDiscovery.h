#pragma once
// Finds the machine's serial ports from sysfs and tells which belong to one of our USB receivers.
// Keeps no state between calls; reads attributes only and never opens a port, so listing again
// is cheap enough to detect arrival and removal by comparing two lists.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class SerialPortKind { Serial, Usb, Bluetooth };

// One found port.
struct SSerInfo {
    std::string device;  // kernel name under class/tty, e.g. "ttyUSB0"
    std::string port;    // device node, e.g. "/dev/ttyUSB0"
    SerialPortKind kind = SerialPortKind::Serial;
    // USB ports only, from the USB device's attributes; an attribute that cannot be read is empty or 0.
    // product stands where Windows had the location information, manufacturer for the friendly name.
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string product;
    std::string manufacturer;
    bool isReceiverUsb = false;

    bool operator==(const SSerInfo&) const = default;
};

// Where sysfs and the device nodes are; tests point these at a tree of their own.
struct SerialPortRoots {
    std::string sys = "/sys";
    std::string dev = "/dev";
};

// The present serial ports, sorted by SortComPorts. An entry that cannot be examined is left out
// and the others are still listed; no sysfs gives an empty list.
std::vector<SSerInfo> EnumerateComPorts(const SerialPortRoots& roots = {});

// Adds the serial device nodes under roots.dev that the user may read and write and that ports
// does not hold yet (ttyS, ttyUSB, ttyACM, ttyAMA and rfcomm followed by a number), whether sysfs
// knows a device behind them or not; their kind comes from the name. Sorts the result.
void ProbeComPorts(std::vector<SSerInfo>& ports, const SerialPortRoots& roots = {});

// Orders by port, naturally (ttyUSB2 before ttyUSB10); entries with equal ports keep their order.
void SortComPorts(std::vector<SSerInfo>& ports);

// Whether port (a device node path, compared case-sensitively) is present and provided by one of
// our USB receivers.
bool IsReceiverUsbPort(const std::string& port, const SerialPortRoots& roots = {});

// Whether USB strings name one of our receivers: the product begins with the first three characters
// of "VERIDON" or "KM-7410", or else the manufacturer with those of "Korvex" or "KM-7410".
// Case-sensitive.
bool IsReceiverUsbDevice(std::string_view product, std::string_view manufacturer);

// Negative, zero or positive as a sorts before, with or after b. Runs of digits compare by value
// (any length), the rest byte by byte; of two equal values the one with fewer leading zeros
// comes first, so only identical texts compare equal.
int NaturalCompare(std::string_view a, std::string_view b);
