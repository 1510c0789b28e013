#pragma once
// The outputs every simulated receiver starts with.

#include "tests/support/PvtPayload.h"

class SimOutputCatalog;

void AddStandardOutputs(SimOutputCatalog& catalog);

// The simulated receiver's solution (PVT1B): a fix near Bern, at rest, eight satellites.
PvtFullValues SimRestingFix();
