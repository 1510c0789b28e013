#pragma once
// How an NTRIP socket transport hands its events to the UI thread: through the program's handoff.

#include <functional>
#include <utility>

#include "ntrip/NtripSocketTransport.h"
#include "platform/UiThreadHandoff.h"

inline NtripSocketTransport::Handoff HandoffTo(const UiThreadHandoff& handoff) {
    return [&handoff](std::function<void()> call) { return handoff.Post(std::move(call)); };
}
