#pragma once

#include <functional>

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
// Owned by a UI object and destroyed on the UI thread: the destructor stops and joins the job,
// and reports still pending are dropped, so the UI-side reporter need only outlive the worker.
class OwnedWorker {
  public:
    using Job = std::function<void(const Event& stop, WorkerReporter& reporter)>;

    explicit OwnedWorker(WorkerReporter& uiReporter);
    // For jobs that report through an interface of their own, which finds its own way to its
    // owner: the WorkerReporter such a job is given is not used.
    OwnedWorker();
    ~OwnedWorker();
    OwnedWorker(const OwnedWorker&) = delete;
    OwnedWorker& operator=(const OwnedWorker&) = delete;

    // False when a job is still running, the job is empty or the system gives no thread.
    bool Start(Job job);
    // Asks the job to stop at its next checkpoint; does not wait.
    void Cancel() { thread_.RequestStop(); }
    // Cancels and waits for the job to return.
    void Stop() { thread_.Stop(); }
    // Waits for the job to return without asking it to stop.
    void Wait() { thread_.Join(); }
    bool IsRunning() const { return thread_.IsRunning(); }

    // Hands any further call to the UI thread (for results that are not reports).
    const UiThreadHandoff& Handoff() const { return handoff_; }

  private:
    UiThreadHandoff handoff_;
    QueuedWorkerReporter reporter_;
    // Last: stops before what the job uses goes away.
    WorkerThread thread_;
};
