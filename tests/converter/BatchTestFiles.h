#pragma once
// Logs made from the real data fixture for the batch tests.

#include <string>

#include "tests/support/TempDirectory.h"

struct FixtureLogOptions;

// Writes the log made from the real observation and navigation pair into name inside the folder
// (sub-folders are created); its full path. Throws when it cannot.
std::string WriteFixtureLogIn(const TempDirectory& folder, const std::string& name,
                              const FixtureLogOptions& options);
