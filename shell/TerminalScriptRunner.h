#pragma once
// Runs a terminal script without ever blocking its caller: lines are sent and shown in file order,
// a delay line becomes a wait on the host's timer, and a long run yields to the host's event loop
// every kLinesPerSlice lines. Stop ends the run at any point.

#include "shell/TerminalScript.h"
#include "shell/TerminalScriptHost.h"

class TerminalScriptRunner {
  public:
    static constexpr int kLinesPerSlice = 64;

    explicit TerminalScriptRunner(TerminalScriptHost& host) : host_(host) {}

    // Ends a run under way, then runs the script until its first wait.
    void Start(TerminalScript script);
    // The host's timer fired: the wait is over.
    void OnTimer();
    void Stop();
    bool IsRunning() const { return running_; }

  private:
    // Runs lines until a wait, the end of a slice or the end of the script.
    void Continue();
    // Shows the current line and moves on; false when the run is over.
    bool FinishLine();

    TerminalScriptHost& host_;
    TerminalScript script_;
    bool running_ = false;
    bool waiting_ = false;   // a delay line waits for the timer
    bool yielding_ = false;  // a slice ended; the timer resumes the run
    int pass_ = 0;
    size_t line_ = 0;
};
