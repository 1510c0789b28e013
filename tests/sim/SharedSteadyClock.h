#pragma once

#include "platform/Clock.h"

// One steady clock for every simulated receiver that is given no clock of its own.
const Clock& SharedSteadyClock();
