#include "logtools/rinex/qt/RinexJobRun.h"

#include <utility>

#include "logtools/rinex/RinexRunControl.h"
#include "logtools/rinex/qt/RinexReportHandoff.h"
#include "platform/Prompter.h"

void RinexJobRun::TakeJob(RinexJobParams job, RinexInputFile& input) {
    job.input = input.file.release();
    job_ = std::move(job);
    twiceInputSize_ = input.size * 2;
}

bool RinexJobRun::AskHeld(const char* question) {
    control_.Suspend();
    reports_.Hold();
    const bool yes =
        prompter_.Ask(question, caption_, PromptButtons::YesNo, PromptIcon::Question) == PromptAnswer::Yes;
    if (yes) control_.Cancel();
    control_.Resume();
    reports_.Release();
    return yes;
}

void RinexJobRun::OnCancel() {
    if (!converting_ || reports_.IsHeld()) return;
    AskHeld("Are you sure you want to cancel operation?");
}

bool RinexJobRun::OnClose() {
    if (!converting_) return true;
    if (reports_.IsHeld()) return false;
    if (!AskHeld("Rinex output in progress. Are you sure you want to exit the program?")) return false;
    // The reports released after the answer may have brought the result already: nothing is left
    // to wait for then.
    if (!converting_) return true;
    closeRequested_ = true;
    return false;
}

bool RinexJobRun::TakeCloseRequest() {
    const bool requested = closeRequested_;
    closeRequested_ = false;
    return requested;
}
