#pragma once
// The thread a conversion runs on. Owned and joined by whoever starts it; the job record must
// stay alive until the thread has ended.

#include <atomic>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexTypes.h"
#include "platform/OwnedWorker.h"

class RinexReporter;

// Runs DoWork once on an owned worker and keeps its exit code. A subclass whose DoWork uses
// its own members must join in its own destructor, before those members go.
class CUserThread {
  public:
    virtual ~CUserThread();  // joins
    CUserThread(const CUserThread&) = delete;
    CUserThread& operator=(const CUserThread&) = delete;

    bool CreateThread();  // false when already started or when no thread can be created
    void Join();          // waits for DoWork to return; never call it from DoWork
    bool IsRunning() const;
    // DoWork's result once the thread has ended (0 before).
    int ExitCode() const { return exitCode_.load(); }

  protected:
    CUserThread() = default;
    virtual int DoWork() = 0;

  private:
    bool unjoined_ = false;  // a run was started and not joined yet
    std::atomic<int> exitCode_{0};
    // Last: DoWork has returned before the exit code goes away.
    OwnedWorker worker_;
};

class CRinexThread : public CUserThread {
  public:
    explicit CRinexThread(RinexReporter& reporter);
    ~CRinexThread() override;  // cancels and joins a running conversion

    void SetParams(RinexJobParams* params);
    // Cooperative: seen at the engine's next cancel point; the result then is RINEX_RESULT_CANCELLED.
    void Cancel() { control_.Cancel(); }
    // A flag that cancels the conversion when raised (see RinexControl::StopWhen); set before
    // CreateThread.
    void StopWhen(const std::atomic<bool>* flag) { control_.StopWhen(flag); }
    // Holds the conversion at its next cancel point until Resume (or Cancel).
    void Suspend() { control_.Pause(); }
    void Resume() { control_.Resume(); }

  protected:
    // Converts, reports the result as the job's last report and returns it.
    int DoWork() override;

  private:
    RinexReporter& reporter_;
    RinexJobParams* params_ = nullptr;
    RinexControl control_;
};
