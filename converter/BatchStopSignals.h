#pragma once
// SIGTERM and SIGINT while batch mode runs. The handler only raises a lock-free flag and notes
// the signal, which is all a handler may safely do; the conversion sees the flag at its next
// cancel point and ends as cancelled, and the batch then removes its unfinished output and ends
// with the status 128 + the signal. One at a time in a process.

#include <signal.h>

#include <atomic>
#include <string>

class BatchStopSignals {
  public:
    // Installs the handlers; Error() says why when one could not be.
    BatchStopSignals();
    // Puts the previous handlers back.
    ~BatchStopSignals();
    BatchStopSignals(const BatchStopSignals&) = delete;
    BatchStopSignals& operator=(const BatchStopSignals&) = delete;

    const std::string& Error() const { return error_; }
    // Raised by the first of the signals, and stays raised.
    const std::atomic<bool>& StopFlag() const;
    // That signal's number; 0 before one came.
    int Signal() const;

  private:
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
    bool termInstalled_ = false;
    bool intInstalled_ = false;
    std::string error_;
};
