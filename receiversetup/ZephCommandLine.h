#pragma once
// Command lines the program sends: "[" + keyword + "]" + arguments + CR LF.

#include <string>

// True for a keyword of upper-case letters, digits and '_' ("PING", "PROFILE_BEGIN").
bool IsCommandKeyword(const std::string& keyword);

// "[KEYWORD]arguments\r\n"; "" when the keyword is not a command keyword or the arguments hold a
// CR or LF (which would end the line early and start another command).
std::string ZephCommandLine(const std::string& keyword, const std::string& arguments = "");
