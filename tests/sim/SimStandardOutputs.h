#pragma once
// The outputs every simulated receiver starts with.

#include "tests/support/PvtPayload.h"

class SimOutputCatalog;

// What its almanac's UTC page gives (ALM1B).
inline constexpr int kSimLeapSeconds = 18;

void AddStandardOutputs(SimOutputCatalog& catalog);

// The simulated receiver's solution (PVT1B): a fix near Bern, at rest, eight satellites.
PvtFullValues SimRestingFix();
