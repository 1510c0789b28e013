#pragma once
// Runs another program as a child process, without a shell, and waits for it.

#include <string>
#include <vector>

struct ChildProcessResult {
    bool started = false;  // false: the program was not found or could not be run (see error)
    int exitStatus = -1;   // the exit code, or -1 when it ended by a signal
    double seconds = 0.0;  // wall-clock time from start to end
    std::string error;
};

// args[0] is looked up in PATH unless it holds a '/'. Standard output and error go to
// outputPath (created or truncated), or are discarded when it is empty; standard error goes to
// errorPath instead when one is given.
ChildProcessResult RunChildProcess(const std::vector<std::string>& args, const std::string& outputPath = "",
                                   const std::string& errorPath = "");
