#include "shell/PaneJournal.h"

#include <utility>

PaneJournal::PaneJournal(int trimThreshold) : trimThreshold_(trimThreshold > 0 ? size_t(trimThreshold) : 0) {}

int PaneJournal::Add(Line line) {
    if (!listening_) return -1;
    int removed = 0;
    while (lines_.size() > trimThreshold_) {
        lines_.pop_front();
        ++removed;
    }
    lines_.push_back(std::move(line));
    return removed;
}

bool PaneJournal::ToggleListening() {
    listening_ = !listening_;
    return listening_;
}
