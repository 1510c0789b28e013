#pragma once

#include <map>
#include <optional>
#include <string>

#include "message/VersionLine.h"

// What the receiver said of itself, each reply read once (message/IdentityReplies, VersionLine).
// A field stays empty until a reply gave it in printable ASCII.
struct ReceiverIdentity {
    // "[PRODUCTINFO]": the product's name, which is the receiver's type, and its serial number.
    std::string receiverType;
    std::string serialNumber;
    // The version of each firmware component its "[VERSION]" and "[PIOVERSION]" replies named
    // ("NAV" -> "2.3.1", "PIOAPP" -> "2.3.4").
    std::map<std::string, std::string, std::less<>> versions;
    // The last "[VERSION]" line as split; none when it named no component.
    std::optional<VersionLine> lastLine;
    // The receiver port the PC's requests come in on, as the last "[PING]" reply named it ("1",
    // "USB1", "ETH2"), and as the I/O board's last "[PIOPING]" named it.
    std::string pingPort;
    std::string ioBoardPingPort;

    // The navigation firmware's version: "" until a version line named "NAV".
    std::string NavigationFirmware() const {
        const auto nav = versions.find("NAV");
        return nav != versions.end() ? nav->second : std::string();
    }
};
