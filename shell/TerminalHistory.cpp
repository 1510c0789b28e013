#include "shell/TerminalHistory.h"

#include <algorithm>

void TerminalHistory::Add(const std::string& text) {
    if (!text.empty()) {
        entries_.erase(std::remove(entries_.begin(), entries_.end(), text), entries_.end());
        entries_.push_back(text);
        if (entries_.size() > kMaxEntries) entries_.erase(entries_.begin(), entries_.end() - kMaxEntries);
    }
    index_ = Size();
}

std::optional<std::string> TerminalHistory::Up() {
    if (index_ >= Size() - 1) index_ = -1;
    if (index_ >= Size() - 1) return std::nullopt;
    ++index_;
    return entries_[index_];
}

std::optional<std::string> TerminalHistory::Down() {
    if (index_ <= 0) index_ = Size();
    if (index_ <= 0) return std::nullopt;
    --index_;
    return entries_[index_];
}
