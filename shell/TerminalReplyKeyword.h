#pragma once
// Which reply a typed command waits for: its bracketed keyword, in upper case and without blanks,
// unless it names a binary output message (ending in B) or has two characters or fewer, as the
// general replies "[OK]" and "[??]" do, which the terminal subscribes anyway.

#include <optional>
#include <string>

class TerminalReplyKeyword {
  public:
    // "[PING]" for "[ping]"; nullopt for "[PVT1B]", "[OK]" or text without brackets.
    static std::optional<std::string> For(const std::string& typed);
};
