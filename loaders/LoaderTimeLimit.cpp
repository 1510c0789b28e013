#include "loaders/LoaderTimeLimit.h"

namespace {

LoaderWaitTurn TurnOf(LoaderStateClock::Wait wait) {
    if (wait == LoaderStateClock::Wait::kRetry) return LoaderWaitTurn::kResend;
    if (wait == LoaderStateClock::Wait::kGiveUp) return LoaderWaitTurn::kTimedOut;
    return LoaderWaitTurn::kGoOn;
}

}  // namespace

LoaderWaitTurn LoaderTimeLimit::Turn(LoaderStateClock& clock, int elapsedSeconds) const {
    if (kind == Kind::kDeadline)
        return elapsedSeconds > seconds ? LoaderWaitTurn::kTimedOut : LoaderWaitTurn::kResend;
    if (kind == Kind::kResendWait) return TurnOf(clock.ResendWait(seconds));
    if (kind == Kind::kWorkingWait) return TurnOf(clock.WorkingWait());
    return LoaderWaitTurn::kGoOn;
}
