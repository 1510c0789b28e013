#pragma once

#include <chrono>
#include <functional>

// The one way a test waits: polls the condition until it holds or the deadline passes.
// Deadlines are generous because CI machines may be slow and busy; a passing test never waits them out.
inline constexpr std::chrono::milliseconds kGenerousDeadline{20000};
// Bounds a blocking wait of the code under test; only a hang ever reaches it.
inline constexpr int kHangGuardMs = 10000;

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = kGenerousDeadline);
