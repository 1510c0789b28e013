#pragma once
// The outputs every simulated receiver starts with.

class SimOutputCatalog;

void AddStandardOutputs(SimOutputCatalog& catalog);
