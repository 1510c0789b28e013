#include "loaders/LoaderStateClock.h"

int64_t LoaderStateClock::Enter() {
    Restart();
    return ++entries_;
}

void LoaderStateClock::Restart() {
    entryMs_ = clock_.NowMs();
    silentPeriods_ = 0;
}

int LoaderStateClock::ElapsedSeconds() const { return int((clock_.NowMs() - entryMs_) / 1000); }

LoaderStateClock::Wait LoaderStateClock::ResendWait(int limitSeconds) {
    if (ElapsedSeconds() <= limitSeconds) return Wait::kGoOn;
    return TakeRetry();
}

LoaderStateClock::Wait LoaderStateClock::WorkingWait() {
    if (ElapsedSeconds() <= kSilentPeriodSeconds * (silentPeriods_ + 1)) return Wait::kGoOn;
    ++silentPeriods_;
    return TakeRetry();
}

LoaderStateClock::Wait LoaderStateClock::TakeRetry() {
    if (retries_ > kMaxRetries) return Wait::kGiveUp;
    ++retries_;
    Restart();
    return Wait::kRetry;
}
