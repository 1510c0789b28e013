#pragma once
// The input terminal's command history: the typed commands, oldest first, each once, and the walk
// that the arrow keys make through it.

#include <optional>
#include <string>
#include <vector>

class TerminalHistory {
  public:
    static constexpr size_t kMaxEntries = 25;

    // A sent command: an equal entry moves to the newest place and the oldest beyond 25 go. An
    // empty text is not kept. Either way the walk starts again after the newest entry.
    void Add(const std::string& text);

    // Up: the next newer entry, wrapping from the newest to the oldest. Down: the next older one,
    // wrapping from the oldest to the newest. nullopt while the history is empty.
    std::optional<std::string> Up();
    std::optional<std::string> Down();

    const std::vector<std::string>& Entries() const { return entries_; }

  private:
    int Size() const { return static_cast<int>(entries_.size()); }

    std::vector<std::string> entries_;
    int index_ = 0;
};
