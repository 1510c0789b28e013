/*
 * Hands out one steady clock, built on first use and shared by every caller.
 */
#include "tests/sim/SharedSteadyClock.h"

#include "platform/SteadyClock.h"

const Clock& SharedSteadyClock() {
    static const SteadyClock clock;
    return clock;
}
