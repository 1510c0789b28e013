#pragma once

#include <optional>
#include <string>

// One "[VERSION]" reply line after its name ("NAV, 2.3.1\r\n"): cut at its line end and check
// suffix and split at its first comma; the word without the blanks around it, the version
// without those before it. None without a comma or a word.
struct VersionLine {
    std::string component;
    std::string version;
};
std::optional<VersionLine> SplitVersionLine(const std::string& componentLine);
