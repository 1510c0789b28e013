#pragma once
// The files a running process has mapped, from /proc: which libraries it loaded so far.

#include <sys/types.h>

#include <string>

#include "tests/support/TempDirectory.h"

// Each mapping's line of /proc/PID/maps, the file's path at its end; empty once the process is gone.
inline std::string MappedFiles(pid_t pid) { return ReadFileBytes("/proc/" + std::to_string(pid) + "/maps"); }
