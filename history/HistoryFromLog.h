#pragma once

#include <functional>
#include <string>

#include "history/ReceiverHistory.h"

// Progress 0..1 and a stop asked; both may be empty.
struct HistoryLogHooks {
    std::function<void(double fraction)> progress;
    std::function<bool()> stopAsked;
};

// Reads a receiver log (the program's .DAT) into the history, which is cleared first: the file's
// packets are framed as playback frames them and read through a receiver model of their own into
// a recorder, so the history holds what the live views would have shown. Runs on the caller's
// thread (a worker's). False with the reason in error when the file cannot be opened or read,
// holds no receiver epoch, or a stop was asked; the history keeps what was read before.
bool HistoryFromLog(const std::string& path, ReceiverHistory& history, const HistoryLogHooks& hooks,
                    std::string& error);
