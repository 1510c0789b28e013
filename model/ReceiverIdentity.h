#pragma once

#include <map>
#include <optional>
#include <string>

#include "model/VersionLine.h"

// What the receiver said of itself: the version of each firmware component its "[VERSION]"
// replies named ("NAV" -> "2.3.1").
struct ReceiverIdentity {
    std::map<std::string, std::string, std::less<>> versions;
    // The last "[VERSION]" line as split; none when it named no component.
    std::optional<VersionLine> lastLine;
};
