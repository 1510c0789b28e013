#pragma once
// The conversion a dialog runs, one at a time: its job record, whether it runs, the questions
// Cancel and Close ask with it suspended and its reports held until the answer, and a close
// asked for during a run, which waits for that run's result. No widget: the dialog shows what
// this decides.

#include <cstdint>
#include <string>
#include <utility>

#include "logtools/rinex/RinexInputFile.h"
#include "logtools/rinex/RinexTypes.h"

class Prompter;
class RinexReportHandoff;
class RinexRunControl;

class RinexJobRun {
  public:
    // The questions' boxes carry caption. All outlive this object.
    RinexJobRun(RinexReportHandoff& reports, RinexRunControl& control, Prompter& prompter,
                std::string caption)
        : reports_(reports), control_(control), prompter_(prompter), caption_(std::move(caption)) {}

    // Takes the next job, with its input opened (which the conversion closes): the record the
    // conversion is given, alive until its result.
    void TakeJob(RinexJobParams job, RinexInputFile& input);
    RinexJobParams& Job() { return job_; }
    const RinexJobParams& Job() const { return job_; }
    // What a block log's byte count runs to, as it is read twice.
    uint64_t TwiceInputSize() const { return twiceInputSize_; }

    // A conversion was started and its result has not come yet.
    bool IsConverting() const { return converting_; }
    void Started() { converting_ = true; }
    void Ended() { converting_ = false; }

    // Asks while a conversion runs and no question is open; Yes cancels it.
    void OnCancel();
    // True when the window is to close now, as no conversion runs. During one it asks, and on
    // Yes cancels it and keeps the close for its result.
    bool OnClose();
    // Whether the window is to close on this result; forgets the request.
    bool TakeCloseRequest();

  private:
    // True for Yes, after which the conversion is cancelled.
    bool AskHeld(const char* question);

    RinexReportHandoff& reports_;
    RinexRunControl& control_;
    Prompter& prompter_;
    const std::string caption_;
    RinexJobParams job_;
    uint64_t twiceInputSize_ = 0;
    bool converting_ = false;
    bool closeRequested_ = false;
};
