#pragma once
// Reading a profile file (".kpf") into the commands to send: carriage returns, line feeds and
// blanks are dropped and a command runs from one '[' to the next, so any line ends and
// hand-edited blanks read alike; a byte 0xFF ends the reading.

#include <optional>
#include <string>
#include <vector>

std::vector<std::string> SplitProfileCommands(const std::string& bytes);

// None when the file cannot be opened or read.
std::optional<std::vector<std::string>> ReadProfileFile(const std::string& path);
