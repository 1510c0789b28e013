#include "connection/PortListEntries.h"

namespace {

constexpr const char* kDescriptionStart = "  (";

const char* KindName(SerialPortKind kind) {
    switch (kind) {
        case SerialPortKind::Usb:
            return "USB";
        case SerialPortKind::Bluetooth:
            return "Bluetooth";
        case SerialPortKind::Serial:
            break;
    }
    return "serial";
}

bool Offered(const SSerInfo& info, LinkMode mode, bool showAll) {
    if (showAll) return true;
    switch (mode) {
        case LINK_BLUETOOTH:
            return info.kind == SerialPortKind::Bluetooth;
        case LINK_USB:
            return info.kind == SerialPortKind::Usb && info.isReceiverUsb;
        default:
            return info.kind == SerialPortKind::Serial;
    }
}

std::string EntryText(const SSerInfo& info) {
    std::string text = info.port + kDescriptionStart + KindName(info.kind);
    for (const std::string* detail : {&info.product, &info.manufacturer}) {
        if (!detail->empty()) text += ", " + *detail;
    }
    return text + ")";
}

}  // namespace

std::vector<PortListEntry> PortListFor(const std::vector<SSerInfo>& ports, LinkMode mode, bool showAll) {
    std::vector<PortListEntry> entries;
    for (const SSerInfo& info : ports) {
        if (!info.port.empty() && Offered(info, mode, showAll))
            entries.push_back({info.port, EntryText(info)});
    }
    return entries;
}

std::optional<PortListEntry> AbsentSavedPortEntry(const std::vector<PortListEntry>& offered,
                                                  const std::string& saved, bool exists) {
    if (!saved.starts_with('/') || exists) return std::nullopt;
    for (const PortListEntry& entry : offered) {
        if (entry.port == saved) return std::nullopt;
    }
    return PortListEntry{saved, saved + kDescriptionStart + "not present)"};
}

std::string PortOfEntryText(const std::string& text) { return text.substr(0, text.find(kDescriptionStart)); }
