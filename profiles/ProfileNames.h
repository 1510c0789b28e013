#pragma once
// Receiver profile names: the listing, the name a profile file gives, and which names may go
// into a command.

#include <string>
#include <vector>

// Every run of characters between a pair of double quotes, in order:
// "[PROFILE]\"BASE\",\"ROVER\"\r\n" gives BASE and ROVER.
std::vector<std::string> ParseProfileList(const std::string& text);

// The file name after its last '/' or '\' and before its last '.', upper-cased; "" when the
// name has no '.'. "/x/base.kpf" gives "BASE".
std::string ProfileNameFromFile(const std::string& path);

// A name that can be quoted into a command: not empty, no double quote, no control character.
bool IsValidProfileName(const std::string& name);

// The name in double quotes: "\"BASE\"".
std::string QuotedProfileName(const std::string& name);

// The profile in use from a "[USEPROFILE]" reply: field 0 with blanks kept and every double
// quote removed.
std::string ProfileInUseFromReply(const std::string& text);
