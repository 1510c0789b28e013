#pragma once

#include <map>
#include <string>

// What the receiver said of itself: the version of each firmware component its "[VERSION]"
// replies named ("NAV" -> "2.3.1").
struct ReceiverIdentity {
    std::map<std::string, std::string, std::less<>> versions;
};
