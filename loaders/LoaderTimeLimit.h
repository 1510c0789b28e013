#pragma once
// The wait of a boot-loader or web-page loader state, for its row of the state table: a deadline
// (the resend on every tick until the clock passes it), a resend wait (past its seconds one more
// resend with a fresh clock, until the retries run out) or a wait the receiver keeps alive with
// working messages. The time-out's error text goes with it.

#include "loaders/LoaderStateClock.h"
#include "loaders/LoaderStateTable.h"

struct LoaderTimeLimit {
    enum class Kind { kNone, kDeadline, kResendWait, kWorkingWait };

    Kind kind = Kind::kNone;
    int seconds = 0;
    // The error the time-out stops with; nullptr where the state's time-out step says its own.
    const char* error = nullptr;

    bool Active() const { return kind != Kind::kNone; }
    LoaderWaitTurn Turn(LoaderStateClock& clock, int elapsedSeconds) const;
};
