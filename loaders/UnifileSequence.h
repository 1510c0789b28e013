#pragma once
// What the phases of the multi-image download ask of their sequencer: the state machine's moves
// (the state number and its clock are shared by all phases) and the steps of the loop over the
// images that end a phase.

#include <functional>
#include <string>

#include "loaders/UnifileState.h"

class UnifileSequence {
  public:
    using Event = UnifileState::Event;

    virtual int CurrentState() const = 0;
    // Enters state: its entry action with a fresh state clock, then its timer.
    virtual void GoTo(int state, Event event = UnifileState::kEventAuto) = 0;
    // Into state without its entry action, traced; the state clock runs on.
    virtual void ChangeState(int state) = 0;
    // The same, untraced.
    virtual void Move(int state) = 0;
    virtual void RestartClock() = 0;
    // The current state's entry action again, with a fresh clock and timer.
    virtual void RunAgain(Event event) = 0;
    // The PC's or the receiver's port changes speed: then runs from the timer after the pause, so
    // the UI thread never waits for it.
    virtual void AfterPortSettles(std::function<void()> then) = 0;

    // The image failed on a time-out, or the boot loader refused a step: retried where the port
    // allows it, else the run ends.
    virtual void Fatal() = 0;
    virtual void Refused() = 0;
    // The run ends with an error.
    virtual void LoadError(const std::string& text) = 0;
    // The image's board has taken it: counted, then the wait for the receiver's return.
    virtual void FinishImage() = 0;
    // The receiver answered on the link re-opened after its restart.
    virtual void LinkBack() = 0;

  protected:
    ~UnifileSequence() = default;
};
