#pragma once
// Starts one Obsforge conversion on its own CRinexThread and lets the caller wait for its end.
// Batch mode starts a file and waits; the dialog starts a file and takes the result from its
// reporter.

#include <atomic>
#include <memory>

#include "logtools/rinex/CRinexThread.h"
#include "logtools/rinex/RinexRunControl.h"
#include "logtools/rinex/RinexTypes.h"

class RinexReporter;

class ObsforgeConversionRunner : public RinexRunControl {
  public:
    // The router is the starting thread's; both outlive the runner.
    ObsforgeConversionRunner(MessageRouter& router, RinexReporter& reporter)
        : router_(router), reporter_(reporter) {}
    ~ObsforgeConversionRunner() override = default;  // the thread's own destructor cancels and joins
    ObsforgeConversionRunner(const ObsforgeConversionRunner&) = delete;
    ObsforgeConversionRunner& operator=(const ObsforgeConversionRunner&) = delete;

    // Converts job by Obsforge's rules on a new thread, after waiting for the end of any earlier
    // conversion. The job (its input stream opened, which the conversion closes) must stay alive
    // until WaitForResult has returned. False when the thread cannot start: the input is then
    // closed here, the reporter gets a notice and the result RINEX_RESULT_SCREEN_VALUES, and
    // WaitForResult returns that result at once.
    bool StartConversion(RinexJobParams& job);
    // Waits until the conversion has ended and all its files are closed; its result code
    // (0 when nothing was started).
    int WaitForResult();
    // Asks a running conversion to stop at its next cancel point (result RINEX_RESULT_CANCELLED).
    void Cancel() override;
    // Every conversion started from now on also stops, as cancelled, once flag is raised; the
    // flag must outlive them.
    void StopWhen(const std::atomic<bool>* flag) { stopFlag_ = flag; }
    // Holds a running conversion at its next cancel point until Resume (or Cancel), so that it
    // does not end while its owner asks the user a question.
    void Suspend() override;
    void Resume() override;

  protected:
    // Starts the thread; throws, with the reason, when it cannot start.
    virtual void LaunchThread(CRinexThread& thread);

  private:
    MessageRouter& router_;
    RinexReporter& reporter_;
    const std::atomic<bool>* stopFlag_ = nullptr;
    std::unique_ptr<CRinexThread> thread_;
    int result_ = 0;
};
