#pragma once
// One command line as a handler of the simulated receiver gets it: "[" + keyword + "]" + arguments + CR LF.

#include <optional>
#include <string>
#include <string_view>

struct SimCommand {
    std::string keyword;    // blanks around it removed
    std::string arguments;  // the text after ']', without the CR LF
};

// The command a received line or frame holds; none for line noise (no opening bracket first,
// no closing bracket).
std::optional<SimCommand> ParseSimCommand(const std::string& unit);

// text without the blanks at either end.
std::string TrimBlanks(std::string_view text);
