#pragma once
// What a running terminal script does through its window: send a line, show a line, and time its
// waits with the window's own single-shot timer, which calls TerminalScriptRunner::OnTimer.

#include <string>

class TerminalScriptHost {
  public:
    virtual ~TerminalScriptHost() = default;

    // The text carries its CR LF.
    virtual void SendScriptLine(const std::string& text) = 0;
    virtual void ShowScriptLine(const std::string& text) = 0;
    // Replaces any timer that is still running.
    virtual void StartScriptTimer(int milliseconds) = 0;
    virtual void CancelScriptTimer() = 0;
};
