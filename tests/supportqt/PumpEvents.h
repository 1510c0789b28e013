#pragma once

#include <chrono>
#include <functional>

#include "tests/support/WaitUntil.h"

// Runs what the event loop has queued now (posted events, zero timers), a few passes deep.
void PumpEvents();

// Runs the event loop until the condition holds or the deadline passes; returns the condition.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = kGenerousDeadline);

// Runs the event loop for a stretch of wall time, for tests that must show that something does NOT happen
// within it or that need real time to pass (a widget's own timer); never as a wait for something to happen.
void PumpFor(std::chrono::milliseconds stretch);
