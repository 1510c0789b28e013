#pragma once
// A program started as a child process, without a shell, that runs while the test talks to it:
// its standard input and output are pipes the test holds. The destructor kills and reaps a
// child that is still running.

#include <sys/types.h>

#include <string>
#include <vector>

class RunningChildProcess {
  public:
    // args[0] is looked up in PATH unless it holds a '/'. Standard error goes to errorFile (made
    // or emptied) when one is given, and is inherited otherwise.
    explicit RunningChildProcess(const std::vector<std::string>& args, const std::string& errorFile = "");
    ~RunningChildProcess();
    RunningChildProcess(const RunningChildProcess&) = delete;
    RunningChildProcess& operator=(const RunningChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    const std::string& Error() const { return error_; }
    // Its process id; it stays the same across the programs it execs.
    pid_t Pid() const { return pid_; }

    // The next line of its standard output without the line end; false when none is complete
    // within timeoutMs or the output ended first.
    bool ReadLine(std::string* line, int timeoutMs);
    // Writes text to its standard input; false when the pipe is closed or the write fails.
    bool WriteInput(const std::string& text);
    // Closes its standard input, so it reads end of file.
    void CloseInput();
    bool Signal(int signal);
    // Waits for it to end: its exit code, -1 when it ended by a signal, -2 when it is still
    // running after timeoutMs.
    int Wait(int timeoutMs);

  private:
    pid_t pid_ = -1;
    int input_ = -1;   // its standard input, our end
    int output_ = -1;  // its standard output, our end
    std::string buffered_;
    std::string error_;
};
