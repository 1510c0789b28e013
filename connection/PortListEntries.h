#pragma once
// The connection dialog's port list: which discovered ports a link kind offers and how each is
// shown. An entry shows its /dev path followed by its kind and USB strings; the path is what opens.

#include <optional>
#include <string>
#include <vector>

#include "connection/LinkModes.h"
#include "flexio/SerialPortDiscovery.h"

struct PortListEntry {
    std::string port;  // "/dev/ttyUSB0"
    std::string text;  // "/dev/ttyUSB0  (USB, FT232R USB UART, FTDI)"
};

// Bluetooth offers Bluetooth ports, USB offers our receivers' USB ports, the other kinds offer
// plain serial ports; showAll offers every port. Entries without a path are left out.
std::vector<PortListEntry> PortListFor(const std::vector<SSerInfo>& ports, LinkMode mode, bool showAll);

// The saved port as an entry marked "(not present)" when it is a path that is neither offered nor
// on the machine (an unplugged receiver), so that the list keeps showing the port the settings
// keep; none for an offered port, a path that exists (shown as typed) or a saved text that is no
// path. exists: whether the saved path is on the machine now.
std::optional<PortListEntry> AbsentSavedPortEntry(const std::vector<PortListEntry>& offered,
                                                  const std::string& saved, bool exists);

// The path of an entry's text; a typed path stands for itself.
std::string PortOfEntryText(const std::string& text);
