#pragma once
// The thread a conversion runs on. Owned and joined by whoever starts it; the job record must
// stay alive until the thread has ended.

#include <atomic>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexRunControl.h"
#include "logtools/rinex/RinexTypes.h"
#include "platform/OwnedWorker.h"

class RinexReporter;

// Runs DoWork on an owned worker and keeps its exit code; ReportEnd is the run's last report,
// made once the run is over, so its receiver may start the next run at once. A subclass whose
// DoWork uses its own members must join in its own destructor, before those members go.
class CUserThread {
  public:
    virtual ~CUserThread();  // joins
    CUserThread(const CUserThread&) = delete;
    CUserThread& operator=(const CUserThread&) = delete;

    bool CreateThread();  // false while a run goes on or when no thread can be created
    void Join();          // waits for the run's thread to end; never call it from DoWork
    bool IsRunning() const;
    // DoWork's result once the thread has ended (0 before).
    int ExitCode() const { return exitCode_.load(); }
    // Handed to the worker: runs on its thread as each run winds down (OwnedWorker).
    void SetWindDownObserver(std::function<void()> observer) {
        worker_.SetWindDownObserver(std::move(observer));
    }

  protected:
    // The router is the owner's thread's; it outlives the thread object.
    explicit CUserThread(MessageRouter& router) : worker_(router) {}
    virtual int DoWork() = 0;
    // On the run's thread, once IsRunning is false.
    virtual void ReportEnd(int exitCode) = 0;

  private:
    std::atomic<int> exitCode_{0};
    // Last: DoWork has returned before the exit code goes away.
    OwnedWorker worker_;
};

class CRinexThread : public CUserThread, public RinexRunControl {
  public:
    // The router is the owner's thread's; both outlive the thread object.
    CRinexThread(MessageRouter& router, RinexReporter& reporter);
    ~CRinexThread() override;  // cancels and joins a running conversion

    // The job of the next run; a cancel or pause of the run before ends with it.
    void SetParams(RinexJobParams* params);
    void Cancel() override { control_.Cancel(); }
    // A flag that cancels the conversion when raised (see RinexControl::StopWhen); set before
    // CreateThread.
    void StopWhen(const std::atomic<bool>* flag) { control_.StopWhen(flag); }
    void Suspend() override { control_.Pause(); }
    void Resume() override { control_.Resume(); }

  protected:
    // Converts and returns the result, which ReportEnd reports as the job's last report.
    int DoWork() override;
    void ReportEnd(int exitCode) override;

  private:
    RinexReporter& reporter_;
    RinexJobParams* params_ = nullptr;
    RinexControl control_;
};
