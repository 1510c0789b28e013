#pragma once

#include "platform/UiThreadHandoff.h"
#include "platform/WorkerReporter.h"

// A WorkerReporter for the job's side: forwards each report to the UI-side reporter through the
// handoff, so it arrives on the UI thread in order. Safe from any thread.
class QueuedWorkerReporter final : public WorkerReporter {
  public:
    QueuedWorkerReporter(const UiThreadHandoff& handoff, WorkerReporter& target)
        : handoff_(handoff), target_(target) {}

    void OnProgress(int percent) override;
    void OnStatus(const std::string& text) override;
    void OnFinished(bool ok, const std::string& text) override;

  private:
    const UiThreadHandoff& handoff_;
    WorkerReporter& target_;
};
