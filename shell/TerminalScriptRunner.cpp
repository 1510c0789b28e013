#include "shell/TerminalScriptRunner.h"

#include <utility>

void TerminalScriptRunner::Start(TerminalScript script) {
    Stop();
    script_ = std::move(script);
    pass_ = 0;
    line_ = 0;
    running_ = !script_.lines.empty() && script_.passes > 0;
    Continue();
}

void TerminalScriptRunner::Stop() {
    if (waiting_ || yielding_) host_.CancelScriptTimer();
    running_ = false;
    waiting_ = false;
    yielding_ = false;
}

void TerminalScriptRunner::OnTimer() {
    if (!running_) return;
    if (waiting_) {
        waiting_ = false;
        if (!FinishLine()) return;
    } else if (yielding_) {
        yielding_ = false;
    } else {
        return;  // a timer this runner did not ask for
    }
    Continue();
}

void TerminalScriptRunner::Continue() {
    for (int done = 0; running_; ++done) {
        if (done == kLinesPerSlice) {
            yielding_ = true;
            host_.StartScriptTimer(0);
            return;
        }
        const TerminalScript::Line& line = script_.lines[line_];
        if (line.delayMs > 0) {
            waiting_ = true;
            host_.StartScriptTimer(line.delayMs);
            return;
        }
        if (line.send) {
            host_.SendScriptLine(line.shown + "\r\n");
            // The host may have stopped the run.
            if (!running_) return;
        }
        if (!FinishLine()) return;
    }
}

bool TerminalScriptRunner::FinishLine() {
    const std::string shown = script_.lines[line_].shown;
    if (++line_ == script_.lines.size()) {
        line_ = 0;
        if (++pass_ >= script_.passes) running_ = false;
    }
    // The last line shown is the run's last report: the run is over when it comes.
    host_.ShowScriptLine(shown);
    return running_;
}
