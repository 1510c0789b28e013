#include "platform/OwnedWorker.h"

#include <utility>

namespace {

// The UI side of a worker whose jobs report through an interface of their own.
class UnusedWorkerReporter final : public WorkerReporter {
  public:
    void OnProgress(int) override {}
    void OnStatus(const std::string&) override {}
    void OnFinished(bool, const std::string&) override {}
};

WorkerReporter& Unused() {
    static UnusedWorkerReporter reporter;
    return reporter;
}

}  // namespace

OwnedWorker::OwnedWorker(WorkerReporter& uiReporter) : reporter_(handoff_, uiReporter) {}

OwnedWorker::OwnedWorker() : OwnedWorker(Unused()) {}

OwnedWorker::~OwnedWorker() { thread_.Stop(); }

bool OwnedWorker::Start(Job job) {
    if (!job) return false;
    return thread_.Start([this, job = std::move(job)](const Event& stop) { job(stop, reporter_); });
}
