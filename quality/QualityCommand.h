#pragma once
// `obsforge --qc FILE [--nav NAV]... [--elevation-mask DEG] [--json OUT]`: the check of one file,
// its summary on standard output, its figures as JSON into OUT, failures on standard error.

#include <ostream>

struct ObsforgeShellCommandLine;

// The exit status as obsforge's others: 0 checked, 1 the file could not be checked or the JSON
// not written, 128 plus the signal when SIGTERM or SIGINT stopped it.
int RunQualityCommand(const ObsforgeShellCommandLine& line, std::ostream& out, std::ostream& err);
