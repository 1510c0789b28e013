#pragma once

#include <functional>
#include <utility>

#include "platform/Event.h"
#include "platform/QueuedWorkerReporter.h"
#include "platform/UiThreadHandoff.h"
#include "platform/WorkerReporter.h"
#include "platform/WorkerThread.h"

// The one way to run work off the UI thread: a job on an owned thread that reports through a
// WorkerReporter and stops at its own checkpoints (the stop event, which also cuts short every
// wait on it). Every report reaches the UI-side reporter on the UI thread, in order, through a
// UiThreadHandoff; the job never touches a widget.
//
// A run is over for its owner from its last report on: the last report is made once the job has
// returned and the worker no longer runs, so its handler finds IsRunning false and can start the
// next job. The thread that made it may still be winding down; the next job's thread waits for it,
// the owner never does.
//
// Owned by a UI object and destroyed on the UI thread: the destructor stops and joins the job,
// and reports still pending are dropped, so the UI-side reporter need only outlive the worker.
class OwnedWorker {
  public:
    using Job = std::function<void(const Event& stop, WorkerReporter& reporter)>;

    // The router is the UI thread's; it outlives the worker.
    OwnedWorker(MessageRouter& router, WorkerReporter& uiReporter);
    // For jobs that report through an interface of their own, which finds its own way to its
    // owner: the WorkerReporter such a job is given is not used.
    explicit OwnedWorker(MessageRouter& router);
    ~OwnedWorker();
    OwnedWorker(const OwnedWorker&) = delete;
    OwnedWorker& operator=(const OwnedWorker&) = delete;

    // False when a job is still running, the job is empty or the system gives no thread.
    bool Start(Job job);
    // From the job, for its last report: lastReport is called on the job's thread once the job
    // has returned and IsRunning is false. A job's OnFinished comes this way; a job that reports
    // through an interface of its own makes its last report this way too. A second call makes
    // the report held before at once.
    void EndWith(std::function<void()> lastReport);
    // Asks the job to stop at its next checkpoint; does not wait.
    void Cancel() { thread_.RequestStop(); }
    // Cancels and waits for the job to return.
    void Stop() { thread_.Stop(); }
    // Waits for the job to return without asking it to stop.
    void Wait() { thread_.Join(); }
    // Safe from any thread.
    bool IsRunning() const { return thread_.IsRunning(); }

    // Hands any further call to the UI thread (for results that are not reports).
    const UiThreadHandoff& Handoff() const { return handoff_; }

    // Called on the job's thread after each run's last report, before the thread ends, so its
    // observer (a test) can hold the thread there. Set it before Start, while no thread of this
    // worker runs; an empty observer removes it.
    void SetWindDownObserver(std::function<void()> observer) { windDownObserver_ = std::move(observer); }

  private:
    // Forwards every report through the handoff; the last one through EndWith.
    class JobReporter final : public WorkerReporter {
      public:
        JobReporter(OwnedWorker& worker, WorkerReporter& target)
            : worker_(worker), queued_(worker.handoff_, target) {}
        void OnProgress(int percent) override { queued_.OnProgress(percent); }
        void OnStatus(const std::string& text) override { queued_.OnStatus(text); }
        void OnFinished(bool ok, const std::string& text) override;

      private:
        OwnedWorker& worker_;
        QueuedWorkerReporter queued_;
    };

    // On the job's thread after the job: the last report, then the wind-down observer.
    void WindDown();

    UiThreadHandoff handoff_;
    JobReporter reporter_;
    // Touched only by the thread of the run under way (the next run's thread joins it first).
    std::function<void()> lastReport_;
    std::function<void()> windDownObserver_;
    // Last: stops before what the job uses goes away.
    WorkerThread thread_;
};
