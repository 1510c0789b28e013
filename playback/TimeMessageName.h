#pragma once
// The message whose time the playback shows, scans and jumps by: "[PVT1B]", or the binary message
// name typed in the dialog, bracketed ("MEAS1B" and "[MEAS1B]" both give "[MEAS1B]").

#include <string>

class TimeMessageName {
  public:
    static constexpr const char* kDefault = "[PVT1B]";

    // Empty when a binary message was chosen but no name typed.
    static std::string Resolve(bool binaryMessageChosen, const std::string& typed);
};
